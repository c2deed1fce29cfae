// Smoke test of the game itself in the browser: node tests/web/game-smoke.mjs SITE [SHOTS_DIR]
// SITE is what ./web.sh assembles (build-web/site). In a fresh profile, served with the
// isolation headers, the page must start the game with no console or page error, reach the
// menu, show the privacy notice, take a click on its accept button (the notice goes), leave a
// screenshot of the menu, and go on through the tutorial to the snow world's first level and
// run it. Prints the times from navigation to the menu and to the level.
// Ends with "N passed, N failed" and exits non-zero on any failure.
import { join } from 'node:path';
import { clickElement, locate, passTutorial, playSnowLevel, waitForElement, waitFrames } from './game-steps.mjs';
import { expect, launchBrowser, PageSession, runChecks, startServer, testFolders } from './harness.mjs';
import { onScreenshot, regionColours } from './picture.mjs';

const { folder: site, shots } = testFolders('game-smoke.mjs');

async function menuShowsThePrivacyNoticeAndALevelStarts() {
  const server = await startServer(site);
  const { browser, close } = await launchBrowser({ extraArgs: ['--autoplay-policy=no-user-gesture-required'] });
  let page;
  try {
    page = await PageSession.open(browser, `${server.url}kestrova.html`, { timeoutMs: 60000 });
    const first = await page.waitForState('the first frame', (s) => s.frames >= 1);
    const firstFrameMs = page.elapsedMs();
    expect(first.scene === 0 && first.sceneName === 'Startup', `the first frame shows scene ${first.scene} ${first.sceneName}`);
    const menu = await page.waitForState('the menu', (s) => s.sceneName === 'Menu');
    // Track names in other scripts need the fallback fonts, which the page has only in its package.
    const fonts = await page.page.evaluate(() => ['DroidSansFallbackFull', 'Lohit-Devanagari']
      .filter((f) => !Module.FS.analyzePath(`/assets/fonts/${f}.ttf`).exists));
    expect(fonts.length === 0, `the page's package lacks the fonts ${fonts.join(', ')}`);
    const menuMs = page.elapsedMs();
    expect(menu.scene === 1, `the menu is scene ${menu.scene}`);

    const accept = await waitForElement(page, '**/AcceptButton');
    expect(accept[2] > 0 && accept[3] > 0, `the accept button has no size: ${accept}`);
    await page.screenshot(join(shots, 'privacy-notice.png'));
    await clickElement(page, accept);
    await page.waitFor('the privacy notice to go',
      () => JSON.parse(Module.ccall('kestrova_locate', 'string', ['string'], ['**/PrivacyPanel'])) === null);
    const play = await locate(page, '**/MainPanel/PlayButton');
    expect(play !== null, 'the menu shows no play button after the notice went');
    // A few frames for the panel's fade before the picture.
    const frames = (await page.page.evaluate(() => Module.kestrovaState.frames)) + 30;
    await page.waitFor('the menu to settle', (n) => Module.kestrovaState.frames >= n, frames);
    const menuPicture = await page.screenshot(join(shots, 'menu.png'));
    const name = await locate(page, '**/Logo/Name');
    expect(name !== null, 'the menu shows no title');
    const [title] = await regionColours(page, menuPicture, [await onScreenshot(page, name)]);
    expect(title.bright > 0.1 && title.spread > 30, `the title is not white letters on the dusk: ${JSON.stringify(title)}`);
    console.log(`  first frame ${firstFrameMs} ms and the menu ${menuMs} ms after navigation`);

    // The first run's tutorial opens the menu; then the snow world's first level.
    await passTutorial(page);
    await playSnowLevel(page, {
      inGarage: async () => {
        await waitFrames(page, 'the garage to settle', 30);
        await page.screenshot(join(shots, 'garage.png'));
      },
    });
    const levelMs = page.elapsedMs();
    const start = (await page.page.evaluate(() => Module.kestrovaState.frames)) + 120;
    await page.waitFor('the level to run', (n) => Module.kestrovaState.frames >= n, start);
    const levelPicture = await page.screenshot(join(shots, 'level.png'));
    const gasRect = await locate(page, '**/gasButton');
    expect(gasRect !== null, 'the level shows no gas pedal');
    const size = await page.page.evaluate(() => [innerWidth, innerHeight]);
    // The chase camera starts behind the player's first car (red) on the road, whose colour
    // takes the level's light: an even surface, neither black nor blown out.
    const [gas, car, road] = await regionColours(page, levelPicture, [await onScreenshot(page, gasRect),
      [size[0] * 0.42, size[1] * 0.52, size[0] * 0.16, size[1] * 0.06],
      [size[0] * 0.3, size[1] * 0.43, size[0] * 0.08, size[1] * 0.04]]);
    expect(gas.g > gas.r + 40 && gas.g > gas.b + 40, `the gas pedal is not green: ${JSON.stringify(gas)}`);
    expect(car.r > car.g + 60 && car.r > car.b + 60, `the car is not drawn red: ${JSON.stringify(car)}`);
    const luma = 0.299 * road.r + 0.587 * road.g + 0.114 * road.b;
    expect(road.spread < 20 && luma > 70 && luma < 220, `the road ahead is not an even surface: ${JSON.stringify(road)}`);
    page.assertClean();
    console.log(`  the snow level running ${levelMs} ms after navigation`);
    // A figure to read, not a check: the level's frame rate on this browser's GL.
    const counted = await page.page.evaluate(async () => {
      const before = Module.kestrovaState.frames;
      const t0 = performance.now();
      await new Promise((done) => setTimeout(done, 5000));
      return { frames: Module.kestrovaState.frames - before, ms: performance.now() - t0 };
    });
    console.log(`  the level draws ${(counted.frames * 1000 / counted.ms).toFixed(1)} frames per second`);
  } catch (error) {
    if (page) await page.screenshot(join(shots, 'failed.png')).catch(() => {});
    throw error;
  } finally {
    await close();
    await server.stop();
  }
}

const checks = [menuShowsThePrivacyNoticeAndALevelStarts];
await runChecks(checks, { shots });
