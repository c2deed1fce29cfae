// The browser build on a phone-like page: node tests/web/device-smoke.mjs SITE [SHOTS_DIR]
// One page with touch, the browser's autoplay rule as shipped (sound needs a gesture) and a
// stand-in share sheet: the sound waits for a first touch and starts at a tap; a share goes to
// the browser's sheet, and to the game's panel when the sheet fails, whose Copy reaches the
// system clipboard; two fingers hold the gas and steer at once in the snow level and the car
// keeps speeding up; a device orientation reading reaches the input as the tilt.
// No console or page error anywhere. Ends with "N passed, N failed", non-zero on any failure.
import { join } from 'node:path';
import { clickElement, locate, passTutorial, playSnowLevel, pressUntil, waitForElement, waitFrames } from './game-steps.mjs';
import { expect, launchBrowser, PageSession, runChecks, startServer, testFolders } from './harness.mjs';

const { folder: site, shots } = testFolders('device-smoke.mjs');

const server = await startServer(site);
const { browser, close } = await launchBrowser({ extraArgs: ['--autoplay-policy=user-gesture-required'] });
await browser.defaultBrowserContext().overridePermissions(new URL(server.url).origin,
  ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
const page = await PageSession.open(browser, `${server.url}kestrova.html`, {
  timeoutMs: 60000,
  beforeLoad: async (p) => {
    await p.setViewport({ width: 800, height: 600, deviceScaleFactor: 1, hasTouch: true });
    // Headless Chromium lets every page play sound whatever its autoplay flag, so a stand-in
    // keeps the rule browsers ship with: a context starts suspended and resumes only while the
    // page has a fresh gesture (a touch's end, a click or a key, not a touch's start).
    await p.evaluateOnNewDocument(() => {
      const Real = window.AudioContext;
      window.AudioContext = class extends Real {
        constructor(...args) {
          super(...args);
          super.suspend();
        }

        // Chromium counts the start of a tool-made touch as a gesture; a phone may not.
        resume() {
          const during = window.event && window.event.type;
          return navigator.userActivation.isActive && during !== 'touchstart' ? super.resume() : new Promise(() => {});
        }
      };
    });
    // The share sheet: records what it was given, and fails while told to.
    await p.evaluateOnNewDocument(() => {
      window.sheet = { texts: [], fails: false };
      navigator.share = async (data) => {
        window.sheet.texts.push(data.text);
        if (window.sheet.fails) throw new DOMException('no sheet here', 'NotAllowedError');
      };
    });
  },
});

const said = (text) => page.console.filter((line) => line.includes(text)).length;
// Waits for the game's log to say `text`, and fails unless it says it once.
async function waitSaid(text) {
  const deadline = Date.now() + 5000;
  while (said(text) === 0 && Date.now() < deadline) await new Promise((done) => setTimeout(done, 50));
  await waitFrames(page, `a few frames after "${text}"`, 10);
  expect(said(text) === 1, `"${text}" was said ${said(text)} times`);
}
const textOf = (path) => page.page.evaluate((p) => Module.ccall('kestrova_text', 'string', ['string'], [p]), path);
const audioState = () => page.page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);

// Elements' centres in page pixels, for touches.
async function touchPoints(rects) {
  const scale = await page.page.evaluate(() => Module.canvas.getBoundingClientRect().width / Module.canvas.width);
  const box = await (await page.page.$('#canvas')).boundingBox();
  return rects.map(([x, y, w, h]) => ({ x: box.x + (x + w / 2) * scale, y: box.y + (y + h / 2) * scale }));
}

async function speedKmh() {
  return Number(await textOf('**/Speed/Value'));
}

// The level's drift points, which only a steered car earns ("Drift Point 146 / 1500").
async function driftPoints() {
  return Number((/\d+/.exec(await textOf('**/DriftStat/driftText')) || ['0'])[0]);
}

// Reads the speed and the drift points each frame, for up to `frames` frames, until
// `reached(speed, drift)`; fails with what it saw.
async function driveUntil(what, frames, reached) {
  const seen = [];
  for (let i = 0; i < frames; ++i) {
    const now = [await speedKmh(), await driftPoints()];
    seen.push(now.join('/'));
    if (reached(...now)) return now;
    await waitFrames(page, 'a frame of driving', 1);
  }
  throw new Error(`${what} did not happen in ${frames} frames (km/h/drift: ${seen.join(' ')})`);
}

async function soundWaitsForAFirstTouch() {
  await page.waitForState('the menu', (s) => s.sceneName === 'Menu');
  const accept = await waitForElement(page, '**/AcceptButton');
  await waitFrames(page, 'a few frames of the menu', 10);
  expect(await audioState() === 'suspended', `the sound is ${await audioState()} before any gesture`);
  expect(said('sound waits for a first touch or click') === 1,
    `"sound waits" was said ${said('sound waits for a first touch or click')} times`);
  const [point] = await touchPoints([accept]);
  await page.page.touchscreen.tap(point.x, point.y);
  await page.waitFor('the sound to start', () => Module.SDL2.audioContext.state === 'running');
  await waitSaid('sound started after the first touch or click');
  // The tap was a touch for the game too: it took the notice.
  await page.waitFor('the privacy notice to go',
    () => JSON.parse(Module.ccall('kestrova_locate', 'string', ['string'], ['**/PrivacyPanel'])) === null);
  page.assertClean();
}

async function shareUsesTheBrowsersSheetAndElseThePanel() {
  const sheetTexts = () => page.page.evaluate(() => window.sheet.texts.slice());
  await passTutorial(page);
  await pressUntil(page, '**/MainPanel/ShareButton', 'the browser sheet to be asked',
    () => window.sheet.texts.length === 1);
  const [text] = await sheetTexts();
  expect(/\n.*:\/\//.test(text), `the sheet got ${JSON.stringify(text)}, not a title and a link`);
  await waitFrames(page, 'a few frames after the share', 10);
  expect(await locate(page, '**/Share Panel/Card') === null, 'the panel showed although the sheet took the share');

  await page.page.evaluate(() => { window.sheet.fails = true; });
  await pressUntil(page, '**/MainPanel/ShareButton', 'the panel after the sheet failed',
    () => JSON.parse(Module.ccall('kestrova_locate', 'string', ['string'], ['**/Share Panel/Card'])) !== null);
  expect((await sheetTexts()).length === 2, 'the sheet was not asked the second time');
  expect(await textOf('**/Share Panel/Card/Message') === text, 'the panel shows another text than the sheet got');
  await page.page.evaluate(() => navigator.clipboard.writeText('before'));
  await clickElement(page, await waitForElement(page, '**/Share Panel/Card/Copy'));
  await page.waitFor('the text on the clipboard', async (wanted) => (await navigator.clipboard.readText()) === wanted, text);
  expect((await textOf('**/Share Panel/Card/Status')).startsWith('Copied'), 'the panel does not say it copied');
  await page.screenshot(join(shots, 'share-panel.png'));
  await pressUntil(page, '**/Share Panel/Card/Close', 'the panel to close',
    () => JSON.parse(Module.ccall('kestrova_locate', 'string', ['string'], ['**/Share Panel/Card'])) === null);
  page.assertClean();
}

async function twoFingersDriveAndSteerAtOnce() {
  await playSnowLevel(page);
  const [gas, right] = await touchPoints([await waitForElement(page, '**/Pedals/gasButton'),
    await waitForElement(page, '**/Arrows/rightButton')]);
  const touchscreen = page.page.touchscreen;
  const gasFinger = await touchscreen.touchStart(gas.x, gas.y);
  await page.waitFor('the car to move on the gas',
    () => Number(Module.ccall('kestrova_text', 'string', ['string'], ['**/Speed/Value'])) > 3);
  const [alone, driftAlone] = [await speedKmh(), await driftPoints()];
  // Only until both show: held long at full lock the car slides into the barrier.
  const steerFinger = await touchscreen.touchStart(right.x, right.y);
  await driveUntil('speeding up while steering', 60, (speed, drift) => speed > alone + 2 && drift > driftAlone);
  await page.screenshot(join(shots, 'two-fingers.png'));
  // The steering finger goes and the gas stays held: the drift ends and the car speeds up again
  // from wherever its slide left it.
  await steerFinger.end();
  await waitFrames(page, 'the steering to let go', 10);
  const driftAfter = await driftPoints();
  let slowest = Infinity;
  await driveUntil('speeding up again after the steering finger let go', 300, (speed) => {
    slowest = Math.min(slowest, speed);
    return speed > slowest + 10;
  });
  expect(await driftPoints() === driftAfter, `the drift went on from ${driftAfter} after the steering finger let go`);
  await gasFinger.end();
  page.assertClean();
}

// The last check: runChecks ends the process, so this one closes the page.
async function tiltReachesTheInput() {
  try {
    await tiltCheck();
  } finally {
    await page.screenshot(join(shots, 'device-last.png')).catch(() => {});
    await close();
    await server.stop();
  }
}

async function tiltCheck() {
  const fed = () => page.page.evaluate(() => Module.kestrovaTilt.pointerX);
  // A desktop browser's reading without angles is no sensor.
  await page.page.evaluate(() => window.dispatchEvent(new DeviceOrientationEvent('deviceorientation', {})));
  await waitFrames(page, 'a few frames after an empty reading', 5);
  expect(await fed() === undefined, `an empty reading fed ${await fed()}`);
  await page.page.evaluate(() => window.dispatchEvent(
    new DeviceOrientationEvent('deviceorientation', { alpha: 0, beta: 0, gamma: 30 })));
  // 30 degrees to the right of the 45 that reach the edge: two thirds of the way from the middle.
  const x = await page.waitFor('the tilt in the input', () => Module.kestrovaTilt.pointerX);
  expect(Math.abs(x - (0.5 + 0.5 * 30 / 45)) < 1e-6, `a 30 degree lean gave the pointer ${x}`);
  await waitSaid('the device\'s tilt steers');
  page.assertClean();
}

const checks = [soundWaitsForAFirstTouch, shareUsesTheBrowsersSheetAndElseThePanel, twoFingersDriveAndSteerAtOnce,
  tiltReachesTheInput];
await runChecks(checks, { shots });
