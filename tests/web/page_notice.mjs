// The page in fullscreen says what the keys did, as the window does: after F9, F8 and Pause
// the volume, "muted" and "paused" show for a moment in white on black in the bar beside the
// picture, or on a screen of the picture's own 4:3 shape in a band along its bottom edge; the
// picture's pixels stay the runner's all the while, and a moment later the bars are black
// again. Out of fullscreen the keys draw nothing beside the picture.
//
// node page_notice.mjs BUILD WORK CHROMIUM
import path from 'node:path';
import { check, finish, pixelReaders, playwright, runner, serve } from './page_lib.mjs';

const [build, work, chromiumPath] = process.argv.slice(2);
const { chromium } = playwright(build);
const title = runner(build, work, 'notice-title', '');
const server = await serve(path.join(build, 'web'));
const browser = await chromium.launch({ executablePath: chromiumPath, headless: true });

// What the canvas shows against the title frame at 5 x 6 canvas pixels a frame pixel: the
// picture's pixels that differ (the band's rows left out), and the pixels outside it (or in
// the band) that are lit, that are neither black nor white, and where the lit ones lie.
function look(page, band, dimmed = false) {
  return page.evaluate(([want, band, dimmed]) => {
    const c = document.getElementById('screen');
    const w = c.width;
    const h = c.height;
    const px = canvasPixels(0, 0, w, h);
    // Paused, every channel at half its brightness.
    const at = Module._web_palette() >> 2;
    const pal = Array.from(HEAPU32.subarray(at, at + 256),
      (p) => (dimmed ? ((p >>> 1) & 0x7f7f7f) | 0xff000000 : p) >>> 0);
    const x0 = (w - 1600) / 2;
    const y0 = (h - 1200) / 2;
    const black = 0xff000000;
    const white = 0xffffffff;
    const r = { w, h, differ: 0, lit: 0, other: 0, left: w, top: h };
    for (let y = 0; y < h; ++y)
      for (let x = 0; x < w; ++x) {
        const p = px[y * w + x];
        const inPicture = x >= x0 && x < x0 + 1600 && y >= y0 && y < y0 + 1200 - band;
        if (inPicture) {
          const wantAt = Math.floor((y - y0) / 6) * 320 + Math.floor((x - x0) / 5);
          if (p !== pal[want[wantAt]]) ++r.differ;
          continue;
        }
        if (p === black) continue;
        if (p !== white) ++r.other;
        ++r.lit;
        r.left = Math.min(r.left, x);
        r.top = Math.min(r.top, y);
      }
    return r;
  }, [Array.from(title), band, dimmed]);
}

// viewport width, the band's rows (0: the message goes in the bar right of the picture)
for (const [width, band] of [[1840, 0], [1600, 36]]) {
  const label = `${width} x 1200`;
  const context = await browser.newContext({ viewport: { width, height: 1200 },
    deviceScaleFactor: 1 });
  await context.addInitScript(pixelReaders);
  const page = await context.newPage();
  await page.goto(`${server.origin}/zantor.html?time=946728000`);
  await page.waitForFunction(() => window.zantor && zantor.firstFrameMs >= 0);
  await page.keyboard.press('Shift');
  await page.waitForTimeout(300);

  // Out of fullscreen the title says it; nothing is drawn beside the picture. (On the 4:3
  // screen the window's picture makes room for the Fullscreen button, so it is not 1600 wide.)
  let r;
  if (!band) {
    await page.keyboard.press('F9');
    await page.waitForTimeout(300);
    r = await look(page, 0);
    check(r.differ === 0 && r.lit === 0, `${label}: in a window F9 leaves the picture the ` +
      `runner's and draws nothing beside it (${r.differ} differ, ${r.lit} lit)`);
    await page.waitForTimeout(1500);
  }

  await page.keyboard.press('Alt+Enter');
  await page.waitForFunction(() => !!document.fullscreenElement, null, { timeout: 2000 })
    .catch(() => {});
  await page.waitForTimeout(300);
  for (const key of ['F9', 'F8', 'Pause']) {
    const dimmed = key === 'Pause';
    await page.keyboard.press(key);
    await page.waitForTimeout(300);
    r = await look(page, band, dimmed);
    const where = band ? r.top >= 1200 - band : r.left >= (r.w + 1600) / 2;
    check(r.differ === 0 && r.lit >= 40 && r.other === 0 && where,
      `${label}: in fullscreen ${key} shows its message ${band ? 'in the band' : 'in the bar'} ` +
      `(${r.lit} white pixels from (${r.left}, ${r.top}), ${r.other} of other colours), ` +
      `the picture the runner's (${r.differ} differ)`);
    await page.waitForTimeout(1800);
    r = await look(page, 0, dimmed);
    check(r.differ === 0 && r.lit === 0, `${label}: the message of ${key} is gone 2 s later ` +
      `(${r.lit} lit, ${r.differ} differ)`);
  }
  await page.keyboard.press('Pause');
  await page.keyboard.press('F8');
  await context.close();
}
await browser.close();
await server.stop();
finish();
