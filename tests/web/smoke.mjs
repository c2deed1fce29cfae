// Smoke test of the browser build: node tests/web/smoke.mjs FOLDER [SHOTS_DIR]
// FOLDER holds kestrova.html and kestrova.js (for now the stand-in from
// web/test/build-standin.sh). Checks, in a fresh browser profile each:
//   - served with the isolation headers: the page is isolated, draws, a click changes the
//     colour on screen, and the launch counter kept in IDBFS survives a reload;
//   - served without them: the service worker isolates the page after one reload;
//   - where isolation or WebGL 2 cannot be had, the page says so in words and stops.
// Ends with "N passed, N failed" and exits non-zero on any failure.
import { join } from 'node:path';
import { expect, launchBrowser, PageSession, runChecks, startServer, testFolders } from './harness.mjs';

const { folder, shots } = testFolders('smoke.mjs');

const sameColour = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 8);

async function withPage({ plain, extraArgs, beforeLoad }, body) {
  const server = await startServer(folder, { plain });
  const { browser, close } = await launchBrowser({ extraArgs });
  try {
    const session = await PageSession.open(browser, `${server.url}kestrova.html`, { beforeLoad });
    await body(session);
    session.assertClean();
  } finally {
    await close();
    await server.stop();
  }
}

async function isolatedPageDrawsClicksAndKeepsItsCounter() {
  await withPage({ plain: false }, async (page) => {
    const first = await page.waitForState('the first frame', (s) => s.frames >= 1);
    const firstFrameMs = page.elapsedMs();
    expect(first.isolated === true, 'the page is not cross-origin isolated');
    const state = await page.waitForState('the counter to be saved', (s) => s.saved && s.threadAnswer === 42);
    expect(state.launches >= 1, `the launch counter reads ${state.launches}`);
    const hidden = await page.page.evaluate(() => document.getElementById('loading').hidden);
    expect(hidden, 'the loading bar is still showing after the first frame');

    const before = await page.pixel(0.5, 0.5, join(shots, 'before-click.png'));
    await page.click(0.5, 0.5);
    await page.waitForState('the click to change the colour', (s) => s.colour === 1);
    let after = before;
    for (let tries = 0; tries < 20 && sameColour(after, before); ++tries) {
      after = await page.pixel(0.5, 0.5, join(shots, 'after-click.png'));
    }
    expect(!sameColour(after, before), `the click left the colour at ${before}`);

    await page.reload();
    const reloaded = await page.waitForState('the counter after a reload', (s) => s.saved);
    expect(reloaded.launches === state.launches + 1,
      `the counter read ${reloaded.launches} after a reload, wanted ${state.launches + 1}`);
    expect(reloaded.colour === 0, 'the colour should start over after a reload');
    console.log(`  first frame ${firstFrameMs} ms after navigation; colour ${before} -> ${after}; ` +
      `launches ${state.launches} -> ${reloaded.launches}`);
  });
}

async function plainHostIsIsolatedByTheServiceWorker() {
  await withPage({ plain: true }, async (page) => {
    const state = await page.waitForState('the first frame under the service worker', (s) => s.frames >= 1);
    const firstFrameMs = page.elapsedMs();
    expect(state.isolated === true, 'the page is not cross-origin isolated under the service worker');
    const controlled = await page.page.evaluate(() => !!navigator.serviceWorker.controller);
    expect(controlled, 'no service worker controls the page');
    await page.screenshot(join(shots, 'service-worker.png'));
    // Reloading under the worker must neither loop nor lose isolation.
    await page.reload();
    const again = await page.waitForState('the first frame after a reload', (s) => s.frames >= 1);
    expect(again.isolated === true, 'isolation was lost on a reload');
    console.log(`  first frame ${firstFrameMs} ms after navigation (one service-worker reload included)`);
  });
}

async function canvasFollowsPhoneWindowsInBothOrientations() {
  const phone = (width, height) => ({ width, height, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  // Touch is on from the start: Puppeteer reloads a page when it turns touch on later.
  const beforeLoad = (page) => page.setViewport(phone(390, 844));
  await withPage({ plain: false, beforeLoad }, async (page) => {
    await page.waitForState('the first frame', (s) => s.frames >= 1);
    for (const [name, width, height] of [['portrait', 390, 844], ['landscape', 844, 390]]) {
      await page.page.setViewport(phone(width, height));
      const size = await page.waitFor(`the ${name} canvas size`, ([w, h]) => {
        const c = document.getElementById('canvas');
        return c.width === w * 3 && c.height === h * 3 &&
          document.scrollingElement.scrollHeight <= innerHeight && { width: c.width, height: c.height };
      }, [width, height]);
      const colour = await page.page.evaluate(() => Module.kestrovaState.colour);
      const { x, y } = await page.canvasPoint(0.9, 0.9);
      await page.page.touchscreen.tap(x, y);
      await page.waitFor(`a tap in ${name} to change the colour`,
        (wanted) => Module.kestrovaState.colour === wanted, (colour + 1) % 3);
      const corner = await page.pixel(0.98, 0.98, join(shots, `${name}.png`));
      expect(!sameColour(corner, [36, 46, 117]), `the ${name} corner shows the page, not the picture`);
      console.log(`  ${name}: canvas ${size.width}x${size.height}, corner ${corner}`);
    }
  });
}

async function loadingBarFollowsTheRuntime() {
  await withPage({ plain: false }, async (page) => {
    await page.waitForState('the first frame', (s) => s.frames >= 1);
    // What emscripten's runtime reports while it loads, and what the bar should show.
    const cases = [
      [['status', 'Downloading data... (3145728/10485760)'], 'Downloading data...', '30%'],
      [['dependencies', 4], 'Loading… (0/4)', '0%'],
      [['dependencies', 1], 'Loading… (3/4)', '75%'],
      [['status', 'Running...'], 'Running...', '75%'],
      [['dependencies', 0], 'Starting…', '100%'],
    ];
    for (const [[kind, value], text, width] of cases) {
      const shown = await page.page.evaluate(([k, v]) => {
        if (k === 'status') Module.setStatus(v);
        else Module.monitorRunDependencies(v);
        const bar = document.getElementById('loading');
        return [bar.hidden, bar.querySelector('.text').textContent, bar.querySelector('.fill').style.width];
      }, [kind, value]);
      expect(!shown[0] && shown[1] === text && shown[2] === width,
        `after ${kind} ${value} the bar shows ${JSON.stringify(shown)}, wanted "${text}" at ${width}`);
    }
    await page.screenshot(join(shots, 'loading-bar.png'));
    const hidden = await page.page.evaluate(() => { Module.setStatus(''); return document.getElementById('loading').hidden; });
    expect(hidden, 'an empty status leaves the loading bar showing');
  });
}

async function errorBoxText(page) {
  return page.waitFor('the error box', () => {
    const box = document.getElementById('error');
    return !box.hidden && box.innerText;
  });
}

async function withoutWebGL2ThePageSaysSo() {
  await withPage({ plain: false, extraArgs: ['--disable-webgl', '--disable-3d-apis'] }, async (page) => {
    const text = await errorBoxText(page);
    expect(/needs 3D graphics/.test(text), `the error box says: ${text}`);
    expect(!(await page.page.evaluate(() => 'kestrovaState' in window.Module)), 'the program started anyway');
    await page.screenshot(join(shots, 'no-webgl2.png'));
  });
}

async function aPageThatCannotBeIsolatedStopsWithoutLooping() {
  // Bypassing service workers leaves the worker unable to add its headers.
  const beforeLoad = (page) => page.setBypassServiceWorker(true);
  await withPage({ plain: true, beforeLoad }, async (page) => {
    const text = await errorBoxText(page);
    expect(/cannot run on this page/.test(text), `the error box says: ${text}`);
    const loads = await page.page.evaluate(() => performance.getEntriesByType('navigation')[0].type);
    expect(loads === 'reload', `the page should have reloaded once, its navigation was ${loads}`);
    await new Promise((done) => setTimeout(done, 1500));
    const still = await page.page.evaluate(() => !document.getElementById('error').hidden);
    expect(still, 'the page went on reloading');
    await page.screenshot(join(shots, 'not-isolated.png'));
  });
}

const checks = [
  isolatedPageDrawsClicksAndKeepsItsCounter,
  plainHostIsIsolatedByTheServiceWorker,
  canvasFollowsPhoneWindowsInBothOrientations,
  loadingBarFollowsTheRuntime,
  withoutWebGL2ThePageSaysSo,
  aPageThatCannotBeIsolatedStopsWithoutLooping,
];
await runChecks(checks, { shots });
