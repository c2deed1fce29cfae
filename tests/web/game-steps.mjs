// Steps through the game's own screens in a PageSession, by the elements the program locates
// (kestrova_locate): shared by the browser tests that play the game.

// Where the game says a shown element lies, in drawable pixels, or null.
export async function locate(page, path) {
  return page.page.evaluate((p) => JSON.parse(Module.ccall('kestrova_locate', 'string', ['string'], [p])), path);
}

export async function waitForElement(page, path) {
  return page.waitFor(`the element ${path} on screen`,
    (p) => window.Module && Module.kestrovaState && JSON.parse(Module.ccall('kestrova_locate', 'string', ['string'], [p])),
    path);
}

// Clicks the centre of an element given in drawable pixels.
export async function clickElement(page, [x, y, w, h]) {
  const size = await page.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  await page.click((x + w / 2) / size[0], (y + h / 2) / size[1]);
}

// Clicks an element once it shows, and again while it still shows and `done` (run in the page
// with `arg`) stays false: a click during a panel's slide can land beside its target. Once the
// element has gone, waits for `done` (a scene may take a while to load).
export async function pressUntil(page, path, what, done, arg) {
  let rect = await waitForElement(page, path);
  for (let tries = 0; tries < 5; ++tries) {
    await clickElement(page, rect);
    const deadline = Date.now() + 3000;
    while (Date.now() < deadline) {
      if (await page.page.evaluate(done, arg)) return;
      await new Promise((resolved) => setTimeout(resolved, 100));
    }
    page.assertClean();
    rect = await locate(page, path);
    if (rect === null) {
      await page.waitFor(what, done, arg);
      return;
    }
  }
  throw new Error(`pressing ${path} five times did not bring ${what}`);
}

// Waits until the program has drawn `count` more frames.
export async function waitFrames(page, what, count) {
  const frames = (await page.page.evaluate(() => Module.kestrovaState.frames)) + count;
  await page.waitFor(what, (n) => Module.kestrovaState.frames >= n, frames);
}

// The privacy notice the first run's menu shows, accepted by a click.
export async function acceptPrivacyNotice(page) {
  await clickElement(page, await waitForElement(page, '**/AcceptButton'));
  await page.waitFor('the privacy notice to go',
    () => JSON.parse(Module.ccall('kestrova_locate', 'string', ['string'], ['**/PrivacyPanel'])) === null);
}

// The first run's tutorial, which the menu waits for once the privacy notice has gone.
export async function passTutorial(page) {
  await pressUntil(page, '**/MainPanel/TutorialButton', 'the tutorial hint to go',
    () => JSON.parse(Module.ccall('kestrova_locate', 'string', ['string'], ['**/MainPanel/TutorialHint'])) === null);
}

// From the menu after the tutorial to the snow world's first level, until it runs.
// `inGarage(page)` runs once the garage shows its start button, before the press.
export async function playSnowLevel(page, { inGarage } = {}) {
  for (const [path, next] of [['**/MainPanel/PlayButton', '**/SNOWCard'],
    ['**/SNOWCard', '**/LevelsSnow/Levels/Level1/Button']]) {
    await pressUntil(page, path, `${next} to show`,
      (p) => JSON.parse(Module.ccall('kestrova_locate', 'string', ['string'], [p])) !== null, next);
  }
  // The level's card starts it, or shows the garage with its start button first.
  await pressUntil(page, '**/LevelsSnow/Levels/Level1/Button', 'the level or its start button',
    () => Module.kestrovaState.sceneName === 'Gameplay' ||
      JSON.parse(Module.ccall('kestrova_locate', 'string', ['string'], ['**/StartButton'])) !== null);
  if ((await page.page.evaluate(() => Module.kestrovaState.sceneName)) !== 'Gameplay') {
    if (inGarage) await inGarage(page);
    await pressUntil(page, '**/StartButton', 'the level to start', () => Module.kestrovaState.sceneName === 'Gameplay');
  }
  await waitFrames(page, 'the level to run', 60);
}
