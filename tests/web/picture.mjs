// What a screenshot shows in given rectangles, read back in the page (which decodes PNGs).

// For each [x, y, w, h] (screenshot pixels): the mean colour { r, g, b }, the share of pixels
// brighter than near-white (`bright`), and the spread of brightness (`spread`, a standard
// deviation): a flat fill has none.
export async function regionColours(session, png, rects) {
  return session.page.evaluate(async (base64, boxes) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    return boxes.map(([x, y, w, h]) => {
      const data = context.getImageData(Math.floor(x), Math.floor(y), Math.max(1, Math.floor(w)),
        Math.max(1, Math.floor(h))).data;
      let r = 0, g = 0, b = 0, bright = 0, sum = 0, squares = 0;
      const n = data.length / 4;
      for (let i = 0; i < data.length; i += 4) {
        r += data[i];
        g += data[i + 1];
        b += data[i + 2];
        const luma = 0.299 * data[i] + 0.587 * data[i + 1] + 0.114 * data[i + 2];
        if (luma > 225) ++bright;
        sum += luma;
        squares += luma * luma;
      }
      const mean = sum / n;
      return { r: r / n, g: g / n, b: b / n, bright: bright / n, spread: Math.sqrt(Math.max(0, squares / n - mean * mean)) };
    });
  }, Buffer.from(png).toString('base64'), rects);
}

// An element's rectangle from kestrova_locate (drawable pixels) in screenshot pixels.
export async function onScreenshot(session, rect) {
  const [cw, ch, box] = await session.page.evaluate(() => {
    const b = Module.canvas.getBoundingClientRect();
    return [Module.canvas.width, Module.canvas.height, [b.x, b.y, b.width, b.height]];
  });
  const [x, y, w, h] = rect;
  return [box[0] + (x * box[2]) / cw, box[1] + (y * box[3]) / ch, (w * box[2]) / cw, (h * box[3]) / ch];
}
