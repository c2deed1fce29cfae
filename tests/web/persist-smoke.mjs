// The browser keeps the player's data: node tests/web/persist-smoke.mjs SITE [SHOTS_DIR]
// In a fresh profile the page accepts the privacy notice and passes the tutorial; once the data
// folder has been saved, a second tab of the same page says the game is open elsewhere and
// never starts; after a reload the first tab comes back to the menu with neither the notice nor
// the tutorial, and with the vibration the settings card switched off. Without IndexedDB the game still plays and says once that it keeps nothing.
// No console or page error anywhere.
// Ends with "N passed, N failed" and exits non-zero on any failure.
import { join } from 'node:path';
import { acceptPrivacyNotice, clickElement, locate, passTutorial, waitForElement, waitFrames } from './game-steps.mjs';
import { expect, launchBrowser, PageSession, runChecks, startServer, testFolders } from './harness.mjs';

const { folder: site, shots } = testFolders('persist-smoke.mjs');

const elsewhere = 'Kestrova is already open in another tab; close it first.';
const settingsFile = '/home/web_user/.local/share/kestrova/settings.json';

// The settings file as the page's file system holds it, or null.
async function storedSettings(page) {
  return page.page.evaluate((file) => {
    try {
      return JSON.parse(Module.FS.readFile(file, { encoding: 'utf8' }));
    } catch (e) {
      return null;
    }
  }, settingsFile);
}

// The data folder is kept in IndexedDB and every change so far has been written there.
async function waitForSaved(page) {
  await page.waitFor('the data folder to be saved', () => {
    const p = Module.kestrovaPersistence;
    return p && p.kept && !p.dirty && !p.syncing;
  });
}

async function progressOutlivesAReloadAndASecondTabWaits() {
  const server = await startServer(site);
  const { browser, close } = await launchBrowser({ extraArgs: ['--autoplay-policy=no-user-gesture-required'] });
  const url = `${server.url}kestrova.html`;
  let page;
  let second;
  try {
    page = await PageSession.open(browser, url, { timeoutMs: 60000 });
    await page.waitForState('the menu', (s) => s.sceneName === 'Menu');
    await acceptPrivacyNotice(page);
    await passTutorial(page);
    await waitFrames(page, 'a few frames after the tutorial', 10);
    // Vibration switched off on the settings card, as a player would.
    await clickElement(page, await waitForElement(page, '**/SettingsButton'));
    await clickElement(page, await waitForElement(page, '**/VibrationToggle'));
    await page.waitFor('vibration to be stored off', (file) => {
      try {
        return JSON.parse(Module.FS.readFile(file, { encoding: 'utf8' })).vibration === 'off';
      } catch (e) {
        return false;
      }
    }, settingsFile);
    await clickElement(page, await waitForElement(page, '**/SettingsClose'));
    await waitFrames(page, 'a few frames after the settings card', 10);
    await waitForSaved(page);

    second = await PageSession.open(browser, url, { timeoutMs: 60000 });
    await second.waitForText(elsewhere);
    // Time enough to start, had it been going to: no frame, and the first tab plays on.
    await new Promise((done) => setTimeout(done, 3000));
    expect(await second.page.evaluate(() => !(window.Module && Module.kestrovaState)),
      'the second tab started the game');
    await second.screenshot(join(shots, 'second-tab.png'));
    second.assertClean();
    await second.page.close();
    second = undefined;
    await page.page.bringToFront();
    await waitFrames(page, 'the first tab to go on', 10);

    await page.reload();
    await page.waitForState('the menu after the reload', (s) => s.sceneName === 'Menu');
    await waitForElement(page, '**/MainPanel/PlayButton');
    await waitFrames(page, 'the menu to settle after the reload', 30);
    expect(await locate(page, '**/PrivacyPanel') === null, 'the privacy notice shows again after the reload');
    expect(await locate(page, '**/MainPanel/TutorialHint') === null, 'the tutorial starts again after the reload');
    const settings = await storedSettings(page);
    expect(settings && settings.vibration === 'off', `the settings after the reload: ${JSON.stringify(settings)}`);
    await page.screenshot(join(shots, 'menu-after-reload.png'));
    page.assertClean();
  } catch (error) {
    if (page) await page.screenshot(join(shots, 'persist-failed.png')).catch(() => {});
    if (second) await second.screenshot(join(shots, 'second-tab-failed.png')).catch(() => {});
    throw error;
  } finally {
    await close();
    await server.stop();
  }
}

// Without IndexedDB the game plays from memory and says once that nothing will be kept.
async function withoutIndexedDbTheGamePlaysAndSaysSo() {
  const server = await startServer(site);
  const { browser, close } = await launchBrowser({ extraArgs: ['--autoplay-policy=no-user-gesture-required'] });
  let page;
  try {
    page = await PageSession.open(browser, `${server.url}kestrova.html`, {
      timeoutMs: 60000,
      beforeLoad: (p) => p.evaluateOnNewDocument(() => Object.defineProperty(window, 'indexedDB', { value: undefined })),
    });
    await page.waitForState('the menu', (s) => s.sceneName === 'Menu');
    await waitForElement(page, '**/AcceptButton');
    const said = (form) => page.console.filter((line) => line.includes(form) && line.includes('This browser cannot keep data'));
    expect(said('[warning]').length === 1, `the memory-only warning was logged ${said('[warning]').length} times`);
    expect(said('toast').length === 1, `the memory-only toast was shown ${said('toast').length} times`);
    expect(await page.page.evaluate(() => !Module.kestrovaPersistence.kept), 'the folder claims to be kept');
    await page.screenshot(join(shots, 'memory-only.png'));
    page.assertClean();
  } catch (error) {
    if (page) await page.screenshot(join(shots, 'memory-only-failed.png')).catch(() => {});
    throw error;
  } finally {
    await close();
    await server.stop();
  }
}

const checks = [progressOutlivesAReloadAndASecondTabWaits, withoutIndexedDbTheGamePlaysAndSaysSo];
await runChecks(checks, { shots });
