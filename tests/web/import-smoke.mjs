// Music import in the browser: node tests/web/import-smoke.mjs SITE [SHOTS_DIR]
// The music panel's import buttons open the browser's own pickers from the game's frame (the
// player's click still counts as the gesture): a WAV chosen in the file picker joins the
// playlist; a cancelled picker lets the next press open one again; the folder picker imports
// the folder's own .wav and .mp3 files only (no upper-case extension, no subfolder); files
// dropped onto the page are imported one after another. The staged copies go once imported,
// and after a reload the playlist still holds every track. No console or page error anywhere.
// Ends with "N passed, N failed" and exits non-zero on any failure.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { acceptPrivacyNotice, clickElement, passTutorial, pressUntil, waitForElement, waitFrames } from './game-steps.mjs';
import { expect, launchBrowser, PageSession, runChecks, startServer, testFolders, toneWav } from './harness.mjs';

const { folder: site, shots } = testFolders('import-smoke.mjs');

const dataFolder = '/home/web_user/.local/share/kestrova';

// The data folder holds exactly these tracks and the playlist shows a row for each, and still
// does a few frames later (no late extra import).
function holdsTracks([folder, wanted]) {
  const have = Module.FS.readdir(folder).filter((n) => /\.(wav|mp3)$/i.test(n)).sort();
  const row = (i) => JSON.parse(Module.ccall('kestrova_locate', 'string', ['string'], [`**/Item${i}/Name`]));
  return JSON.stringify(have) === JSON.stringify(wanted) && row(wanted.length - 1) !== null &&
    row(wanted.length) === null;
}

async function waitForTracks(page, what, files) {
  const arg = [dataFolder, [...files].sort()];
  await page.waitFor(what, holdsTracks, arg);
  await waitFrames(page, `${what} to settle`, 20);
  expect(await page.page.evaluate(holdsTracks, arg), `${what}: the tracks changed after they showed`);
}

// Presses an import button and gives back the browser's picker it opens.
async function openPicker(page, button) {
  const chooser = page.page.waitForFileChooser({ timeout: 15000 });
  await clickElement(page, await waitForElement(page, button));
  return chooser;
}

async function openMusicPanel(page) {
  await pressUntil(page, '**/MusicButton', 'the music panel',
    () => JSON.parse(Module.ccall('kestrova_locate', 'string', ['string'], ['**/ImportFileButton'])) !== null);
  await waitFrames(page, 'the music panel to settle', 30);
}

async function picksAndDropsImportAndOutliveAReload() {
  const files = mkdtempSync(join(tmpdir(), 'kestrova-import-'));
  const wav = toneWav(22050, 22050);
  const one = join(files, 'one.wav');
  writeFileSync(one, wav);
  const folder = join(files, 'Album');
  mkdirSync(join(folder, 'sub'), { recursive: true });
  for (const name of ['a.wav', 'B.WAV', 'notes.txt', 'sub/sub.wav']) writeFileSync(join(folder, name), wav);

  const server = await startServer(site);
  const { browser, close } = await launchBrowser({ extraArgs: ['--autoplay-policy=no-user-gesture-required'] });
  let page;
  try {
    page = await PageSession.open(browser, `${server.url}kestrova.html`, { timeoutMs: 60000 });
    await page.waitForState('the menu', (s) => s.sceneName === 'Menu');
    await acceptPrivacyNotice(page);
    await passTutorial(page);
    await openMusicPanel(page);

    let chooser = await openPicker(page, '**/ImportFileButton');
    expect(!chooser.isMultiple(), 'the file picker takes several files');
    await chooser.accept([one]);
    await waitForTracks(page, 'the picked file', ['one.wav']);

    // A cancelled picker answers the game, so the folder button opens the next one.
    chooser = await openPicker(page, '**/ImportFileButton');
    await chooser.cancel();
    chooser = await openPicker(page, '**/ImportFolderButton');
    await chooser.accept([folder]);
    await waitForTracks(page, 'the picked folder', ['one.wav', 'a.wav']);

    await page.page.evaluate((base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const transfer = new DataTransfer();
      for (const name of ['drop1.wav', 'drop2.wav']) transfer.items.add(new File([bytes], name, { type: 'audio/wav' }));
      Module.canvas.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, wav.toString('base64'));
    const all = ['one.wav', 'a.wav', 'drop1.wav', 'drop2.wav'];
    await waitForTracks(page, 'the dropped files', all);
    const dropped = page.console.filter((line) => line.includes('dropped onto the page'))
      .map((line) => /drop\d\.wav/.exec(line)?.[0]);
    expect(JSON.stringify(dropped) === '["drop1.wav","drop2.wav"]', `the drops reached the game as ${dropped}`);
    await page.screenshot(join(shots, 'imported.png'));

    await page.waitFor('the staged copies to go',
      () => Module.FS.readdir('/tmp/picked').filter((n) => n !== '.' && n !== '..').length === 0);
    await page.waitFor('the data folder to be saved', () => {
      const p = Module.kestrovaPersistence;
      return p && p.kept && !p.dirty && !p.syncing;
    });

    await page.reload();
    await page.waitForState('the menu after the reload', (s) => s.sceneName === 'Menu');
    await openMusicPanel(page);
    await waitForTracks(page, 'the tracks after the reload', all);
    await page.screenshot(join(shots, 'imported-after-reload.png'));
    page.assertClean();
  } catch (error) {
    if (page) await page.screenshot(join(shots, 'import-failed.png')).catch(() => {});
    throw error;
  } finally {
    await close();
    await server.stop();
    rmSync(files, { recursive: true, force: true });
  }
}

await runChecks([picksAndDropsImportAndOutliveAReload], { shots });
