// The player's data folder in the browser: kept in IndexedDB (IDBFS) across reloads, and held
// by one tab at a time. Runs before main (linked with --pre-js): the game starts only once the
// tab holds the lock and the saved files are back in the folder, so the preferences store opens
// on what the last visit left.
(function () {
  'use strict';
  // DataFolder::resolve's default under emscripten's HOME; the page passes no --data-dir.
  const folder = '/home/web_user/.local/share/kestrova';
  const elsewhereTitle = 'Kestrova is already open in another tab; close it first.';

  // reason: why the folder lives in memory only, for the game to say once it runs.
  const state = { kept: false, dirty: false, syncing: false, again: false, reason: '' };
  Module.kestrovaPersistence = state;

  function inFolder(path) {
    return typeof path === 'string' && (path === folder || path.startsWith(folder + '/'));
  }
  function streamInFolder(stream) {
    return !!stream && !!stream.node && inFolder(FS.getPath(stream.node));
  }

  // Any change under the folder marks it dirty; the end of the frame syncs it once.
  function watch(name, touches) {
    const original = FS[name];
    FS[name] = function (...args) {
      const result = original.apply(this, args);
      if (state.kept && !state.dirty && touches(args)) state.dirty = true;
      return result;
    };
  }

  function sync() {
    if (!state.kept) return;
    if (state.syncing) {
      state.again = true;
      return;
    }
    state.dirty = false;
    state.syncing = true;
    FS.syncfs(false, (error) => {
      state.syncing = false;
      if (error) console.warn('kestrova: saving the data folder failed:', error);
      if (state.again || state.dirty) {
        state.again = false;
        sync();
      }
    });
  }

  state.endFrame = () => { if (state.dirty) sync(); };

  function keepInMemory(reason) {
    state.kept = false;
    try {
      FS.unmount(folder);
    } catch (e) {
      // Never mounted: the folder is in memory already.
    }
    state.reason = reason;
  }

  function load(done) {
    if (typeof indexedDB === 'undefined') {
      keepInMemory('IndexedDB is not available');
      done();
      return;
    }
    try {
      FS.mkdirTree(folder);
      FS.mount(IDBFS, {}, folder);
    } catch (e) {
      keepInMemory(String(e));
      done();
      return;
    }
    FS.syncfs(true, (error) => {
      if (error) {
        keepInMemory(String(error));
      } else {
        state.kept = true;
        const path = (args) => inFolder(args[0]);
        const stream = (args) => streamInFolder(args[0]);
        watch('write', stream);
        watch('ftruncate', (args) => streamInFolder(FS.getStream(args[0])));
        for (const name of ['truncate', 'unlink', 'mkdir', 'rmdir', 'symlink']) watch(name, path);
        watch('rename', (args) => inFolder(args[0]) || inFolder(args[1]));
        // Phones kill hidden tabs without warning.
        document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') sync(); });
        window.addEventListener('pagehide', sync);
      }
      done();
    });
  }

  Module.preRun = [].concat(Module.preRun || [], () => {
    addRunDependency('kestrova-data');
    const start = () => load(() => removeRunDependency('kestrova-data'));
    if (!navigator.locks) {
      start();
      return;
    }
    navigator.locks.request('kestrova-data', { ifAvailable: true }, (lock) => {
      if (!lock) {
        // The game never starts here, so this tab cannot overwrite the other's data.
        if (Module.showNotice) Module.showNotice(elsewhereTitle, 'Only one tab at a time can play, with one set of saved progress.');
        return undefined;
      }
      start();
      // Held until the tab goes.
      return new Promise(() => {});
    });
  });
})();
