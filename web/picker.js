// The page's side of choosing music (linked with --pre-js): the browser's own file and folder
// pickers, and files dropped onto the page. The page sees no disk, so the chosen files are
// copied into the in-memory file system, one staging folder each, and the game's import reads
// them there like any file on the desktop. Staged copies go once the game no longer reads them.
(function () {
  'use strict';
  const root = '/tmp/picked';
  // {folder, frame}: the frame it was handed to the game in.
  const staged = [];
  let count = 0;
  let sweeping = null;

  function frame() {
    return Module.kestrovaState ? Module.kestrovaState.frames : 0;
  }

  function removeTree(path) {
    try {
      if (FS.isDir(FS.stat(path).mode)) {
        for (const name of FS.readdir(path)) {
          if (name !== '.' && name !== '..') removeTree(path + '/' + name);
        }
        FS.rmdir(path);
      } else {
        FS.unlink(path);
      }
    } catch (e) {
      console.warn('kestrova: could not remove the staged copy ' + path + ':', e);
    }
  }

  // A folder a few frames old goes once no answer naming it is held and no import still
  // reads it; a drop reaches the game on the next frame, hence the margin.
  function sweep() {
    const now = frame();
    if (Module.ccall('kestrova_picked_in_use', 'number', [], [])) return;
    for (let i = staged.length - 1; i >= 0; --i) {
      if (now < staged[i].frame + 3) continue;
      removeTree(staged[i].folder);
      staged.splice(i, 1);
    }
    if (!staged.length) {
      clearInterval(sweeping);
      sweeping = null;
    }
  }

  function handed(folder) {
    staged.push({ folder, frame: frame() });
    if (!sweeping) sweeping = setInterval(sweep, 500);
  }

  // '/tmp/picked/3' for anything under it.
  function stagingOf(path) {
    return path.slice(0, path.indexOf('/', root.length + 1));
  }

  function newFolder() {
    const folder = root + '/' + ++count;
    FS.mkdirTree(folder);
    return folder;
  }

  // Copies the files into the folder by name; one that cannot be read is left out, said once.
  async function write(folder, files) {
    for (const file of files) {
      try {
        FS.writeFile(folder + '/' + file.name, new Uint8Array(await file.arrayBuffer()));
      } catch (e) {
        console.warn('kestrova: could not read ' + file.name + ':', e);
      }
    }
  }

  // The chosen folder's own files, not those of its subfolders, under its own name.
  async function stageFolder(files) {
    const own = [];
    let name = 'folder';
    for (const file of files) {
      const parts = (file.webkitRelativePath || '').split('/');
      if (parts.length > 1) name = parts[0];
      if (parts.length === 2) own.push(file);
    }
    const folder = newFolder() + '/' + name;
    FS.mkdirTree(folder);
    await write(folder, own);
    return folder;
  }

  async function stageFile(file) {
    const folder = newFolder();
    await write(folder, [file]);
    return folder + '/' + file.name;
  }

  function answer(id, path) {
    Module.ccall('kestrova_picked', null, ['number', 'string'], [id, path]);
  }

  // Opens the browser's picker for the game's request `id`; answers it with the staged path,
  // or '' when the picker is closed without a choice.
  function open(id, folderMode, accept) {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = accept;
    input.style.display = 'none';
    const folders = folderMode && 'webkitdirectory' in input;
    if (folders) input.webkitdirectory = true;
    else if (folderMode) console.info('kestrova: this browser has no folder picker; choose one file instead');
    let done = false;
    const finish = (path) => {
      if (done) return;
      done = true;
      window.removeEventListener('focus', focused);
      input.remove();
      if (path) handed(stagingOf(path));
      answer(id, path);
    };
    // Browsers without the cancel event only show it by focus coming back with no choice.
    const focused = () => setTimeout(() => { if (!input.files || !input.files.length) finish(''); }, 1500);
    input.addEventListener('cancel', () => finish(''));
    input.addEventListener('change', async () => {
      window.removeEventListener('focus', focused);
      const files = Array.from(input.files || []);
      if (!folderMode && !files.length) {
        finish('');
        return;
      }
      let path;
      if (folders) {
        path = await stageFolder(files);
      } else if (folderMode) {
        // The file picker stood in: its one file makes the folder.
        path = newFolder() + '/folder';
        FS.mkdirTree(path);
        await write(path, files.slice(0, 1));
      } else {
        path = await stageFile(files[0]);
      }
      finish(path);
    });
    window.addEventListener('focus', focused);
    document.body.appendChild(input);
    input.click();
  }

  // Dropped files reach the game one after another, as on the desktop; folders are skipped.
  async function dropped(event) {
    event.preventDefault();
    const transfer = event.dataTransfer;
    if (!transfer) return;
    const files = [];
    // The items go when the handler returns: take them all first.
    if (transfer.items && transfer.items.length) {
      for (const item of Array.from(transfer.items)) {
        if (item.kind !== 'file') continue;
        const entry = item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
        if (entry && entry.isDirectory) {
          console.info('kestrova: a dropped folder is not imported: ' + entry.name);
          continue;
        }
        const file = item.getAsFile();
        if (file) files.push(file);
      }
    } else {
      files.push(...Array.from(transfer.files || []));
    }
    const paths = [];
    for (const file of files) paths.push(await stageFile(file));
    for (const path of paths) {
      handed(stagingOf(path));
      Module.ccall('kestrova_page_drop', null, ['string'], [path]);
    }
  }

  Module.kestrovaPicker = { open };
  Module.preRun = [].concat(Module.preRun || [], () => {
    document.addEventListener('dragover', (event) => {
      event.preventDefault();
      if (event.dataTransfer) event.dataTransfer.dropEffect = 'copy';
    });
    document.addEventListener('drop', dropped);
  });
})();
