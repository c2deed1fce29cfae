// Steps for driving the browser build in headless Chromium: a local server, a browser with
// its own profile, and a page session that waits on what the program publishes, clicks,
// takes screenshots, reloads, and fails on any console error or page error.
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');

// A browser test's command line, `node tests/web/SCRIPT FOLDER [SHOTS_DIR]`: the served folder
// and the screenshots' folder (made; FOLDER/shots unless given). Without FOLDER, the usage.
export function testFolders(script) {
  const folder = process.argv[2];
  if (!folder) {
    console.error(`usage: node tests/web/${script} FOLDER [SHOTS_DIR]`);
    process.exit(2);
  }
  const shots = resolve(process.argv[3] || join(folder, 'shots'));
  mkdirSync(shots, { recursive: true });
  return { folder, shots };
}

export function expect(condition, message) {
  if (!condition) throw new Error(message);
}

// A mono 16-bit WAV of `frames` frames of a 440 Hz tone at `rate`.
export function toneWav(frames, rate) {
  const data = Buffer.alloc(frames * 2);
  for (let i = 0; i < frames; ++i) data.writeInt16LE(Math.round(8000 * Math.sin((2 * Math.PI * 440 * i) / rate)), i * 2);
  const header = Buffer.alloc(44);
  header.write('RIFF', 0);
  header.writeUInt32LE(36 + data.length, 4);
  header.write('WAVEfmt ', 8);
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(1, 20);
  header.writeUInt16LE(1, 22);
  header.writeUInt32LE(rate, 24);
  header.writeUInt32LE(rate * 2, 28);
  header.writeUInt16LE(2, 32);
  header.writeUInt16LE(16, 34);
  header.write('data', 36);
  header.writeUInt32LE(data.length, 40);
  return Buffer.concat([header, data]);
}

// Starts web/serve.py on a free port; `plain` leaves out the isolation headers.
export async function startServer(folder, { plain = false } = {}) {
  const args = [join(root, 'web', 'serve.py'), folder, '0'];
  if (plain) args.push('--plain');
  const child = spawn('python3', args, { stdio: ['ignore', 'pipe', 'pipe'] });
  const log = [];
  child.stderr.on('data', (chunk) => log.push(String(chunk)));
  const url = await new Promise((done, fail) => {
    const lines = createInterface({ input: child.stdout });
    lines.once('line', (line) => {
      const match = /at (http:\/\/\S+)/.exec(line);
      if (match) done(match[1]);
      else fail(new Error(`serve.py said something unexpected: ${line}`));
    });
    child.once('exit', (code) => fail(new Error(`serve.py exited with ${code}: ${log.join('')}`)));
  });
  return {
    url,
    log,
    async stop() {
      if (child.exitCode !== null) return;
      const exited = new Promise((done) => child.once('exit', done));
      child.kill('SIGTERM');
      await exited;
    },
  };
}

// Each browser gets a fresh profile; `extraArgs` go to Chromium (e.g. to switch WebGL off).
export async function launchBrowser({ extraArgs = [] } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'kestrova-profile-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader',
      '--window-size=800,600', ...extraArgs],
    defaultViewport: { width: 800, height: 600, deviceScaleFactor: 1 },
  });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

export class PageSession {
  // `beforeLoad(page)` runs before the first navigation (e.g. to bypass service workers).
  static async open(browser, url, { beforeLoad, ...options } = {}) {
    const page = await browser.newPage();
    const session = new PageSession(page, options);
    if (beforeLoad) await beforeLoad(page);
    await session.goto(url);
    return session;
  }

  constructor(page, { timeoutMs = 30000 } = {}) {
    this.page = page;
    this.timeoutMs = timeoutMs;
    this.console = [];
    this.errors = [];
    page.on('console', (message) => {
      const line = `${message.type()}: ${message.text()}`;
      this.console.push(line);
      if (message.type() === 'error') this.errors.push(`console error: ${message.text()}`);
    });
    page.on('pageerror', (error) => this.errors.push(`page error: ${error.message}`));
    page.on('requestfailed', (request) => {
      this.errors.push(`request failed: ${request.url()} (${request.failure()?.errorText})`);
    });
  }

  async goto(url) {
    this.startedAt = Date.now();
    await this.page.goto(url, { waitUntil: 'load' });
  }

  async reload() {
    this.startedAt = Date.now();
    await this.page.reload({ waitUntil: 'load' });
  }

  // Fails at once on the first console error or page error seen so far.
  assertClean() {
    if (this.errors.length) {
      throw new Error(`the page reported errors:\n  ${this.errors.join('\n  ')}`);
    }
  }

  // Waits until `predicate` (run in the page, given window) returns something truthy, and
  // gives that back. `what` names the wait in the failure message.
  async waitFor(what, predicate, arg) {
    const deadline = Date.now() + this.timeoutMs;
    for (;;) {
      this.assertClean();
      let value;
      try {
        value = await this.page.evaluate(predicate, arg);
      } catch (error) {
        // A navigation (the service worker's reload) destroys the context mid-call.
        if (!/context was destroyed|navigation|Target closed/i.test(error.message)) throw error;
      }
      if (value) return value;
      if (Date.now() > deadline) {
        const text = await this.bodyText().catch(() => '(page gone)');
        throw new Error(`timed out after ${this.timeoutMs / 1000} s waiting for ${what}\n` +
          `  page text: ${text}\n  console:\n    ${this.console.slice(-15).join('\n    ')}`);
      }
      await new Promise((done) => setTimeout(done, 50));
    }
  }

  // The state the program publishes on Module.kestrovaState, once it satisfies `predicate`.
  async waitForState(what, predicate) {
    return this.waitFor(what, `(() => { const s = window.Module && window.Module.kestrovaState;
      return s && (${predicate})(s) ? s : null; })()`);
  }

  async waitForText(text) {
    return this.waitFor(`the text "${text}"`, (wanted) => document.body.innerText.includes(wanted), text);
  }

  async bodyText() {
    return this.page.evaluate(() => document.body.innerText.replace(/\s+/g, ' ').trim());
  }

  async canvasPoint(fx, fy) {
    const box = await (await this.page.$('#canvas')).boundingBox();
    return { x: box.x + fx * box.width, y: box.y + fy * box.height };
  }

  // Clicks the canvas at (fx, fy) given as fractions of its width and height.
  async click(fx, fy) {
    const { x, y } = await this.canvasPoint(fx, fy);
    await this.page.mouse.click(x, y);
  }

  async screenshot(file) {
    const png = await this.page.screenshot({ type: 'png' });
    if (file) writeFileSync(file, png);
    return png;
  }

  // The colour on screen at (fx, fy) of the canvas, as [r, g, b], read from a screenshot.
  async pixel(fx, fy, file) {
    const png = await this.screenshot(file);
    const { x, y } = await this.canvasPoint(fx, fy);
    return this.page.evaluate(async (base64, px, py) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      return Array.from(context.getImageData(Math.floor(px), Math.floor(py), 1, 1).data.slice(0, 3));
    }, Buffer.from(png).toString('base64'), x, y);
  }

  elapsedMs() {
    return Date.now() - this.startedAt;
  }
}

// Runs the checks one after another, prints "ok NAME" or "FAILED NAME: why" for each and the
// "N passed, N failed" line, and ends the process: non-zero when any failed.
export async function runChecks(checks, { shots } = {}) {
  let passed = 0;
  let failed = 0;
  for (const check of checks) {
    try {
      await check();
      console.log(`ok ${check.name}`);
      ++passed;
    } catch (error) {
      console.log(`FAILED ${check.name}: ${error.message}`);
      ++failed;
    }
  }
  if (shots) console.log(`screenshots in ${shots}`);
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}
