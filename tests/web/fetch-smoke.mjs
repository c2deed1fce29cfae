// Loads over http in the browser: node tests/web/fetch-smoke.mjs SITE
// SITE is what ./web.sh assembles. A short WAV is written into the served folder, and the page
// loads it through a real load request (the program's kestrova_load_probe hook), as a playlist
// entry with an http address would: the clip decodes to its frames. A missing file ends with
// "HTTP 404" and a server nobody listens on with the network error, and neither stops the page.
// Ends with "N passed, N failed" and exits non-zero on any failure.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { expect, launchBrowser, PageSession, runChecks, startServer, testFolders, toneWav } from './harness.mjs';

const { folder: site } = testFolders('fetch-smoke.mjs');

// Starts a load and waits for its end; the browser's own reports of an expected failure
// (`expectedNoise`) are not the page's errors.
async function load(page, url, expectedNoise) {
  const strict = page.assertClean;
  page.assertClean = () => {
    page.errors = page.errors.filter((line) => !expectedNoise.some((noise) => noise.test(line)));
    strict.call(page);
  };
  try {
    await page.page.evaluate((u) => Module.ccall('kestrova_load_probe', null, ['string'], [u]), url);
    return await page.waitFor(`the load of ${url}`, () => {
      const s = JSON.parse(Module.ccall('kestrova_load_probe_state', 'string', [], []));
      return s && s.done ? s : null;
    });
  } finally {
    page.assertClean();
    page.assertClean = strict;
  }
}

const frames = 22050;

async function aServedWavLoadsAndFailuresSayWhy() {
  mkdirSync(join(site, 'fetch-probe'), { recursive: true });
  writeFileSync(join(site, 'fetch-probe', 'tone.wav'), toneWav(frames, 44100));
  const server = await startServer(site);
  const { browser, close } = await launchBrowser();
  try {
    const page = await PageSession.open(browser, `${server.url}kestrova.html`, { timeoutMs: 60000 });
    await page.waitForState('the first frame', (s) => s.frames >= 1);

    const good = await load(page, `${server.url}fetch-probe/tone.wav`, []);
    expect(good.error === '', `the served WAV failed: ${good.error}`);
    expect(good.frames === frames, `the served WAV has ${good.frames} frames, not ${frames}`);
    expect(good.progress === 1, `a finished load shows progress ${good.progress}`);

    const missing = await load(page, `${server.url}fetch-probe/missing.wav`, [/404/]);
    expect(missing.error === 'HTTP 404', `a missing file gave "${missing.error}"`);
    expect(missing.frames === 0, 'a missing file gave a clip');

    const nobody = await load(page, 'http://127.0.0.1:9/tone.wav', [/127\.0\.0\.1:9|ERR_|cannot reach/]);
    expect(/^cannot reach the server/.test(nobody.error), `a closed port gave "${nobody.error}"`);

    await page.waitForState('frames after the loads', (s) => s.frames >= 2);
    page.assertClean();
  } finally {
    await close();
    await server.stop();
  }
}

const checks = [aServedWavLoadsAndFailuresSayWhy];
await runChecks(checks);
