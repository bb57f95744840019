// The page on every shape of screen, in a real Chromium: a phone held upright and on its side
// (its viewport, its pixel ratio and touch) and two desks. On each the picture found on the
// screen is the headless runner's frame at every pixel's centre and nothing lies over it; the
// touch controls show only on the phone, thumb-sized. On the phone a game is played by touch
// alone: Enter, Enter, and a held Right that repeats at the keyboard's pace; the touches' keys
// are in the session's recording, which the runner replays to the same end. Served over http,
// the page names its manifest (the game's name, icons drawn from the desktop icon's art) and,
// once opened, reloads with the server gone. No page says anything on its console.
//
// node page_devices.mjs BUILD WORK CHROMIUM SOURCE
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { check, finish, pixelReaders, playwright, rowsDiffering, runner, seed, serve, watch }
  from './page_lib.mjs';

const [build, work, chromiumPath, source] = process.argv.slice(2);
const { chromium } = playwright(build);

const frames = {
  title: runner(build, work, 'title', ''),
  difficulty: runner(build, work, 'difficulty', 'wait Enter\n'),
  // A game on EASY at its tick 12, the player moved right once or not at all.
  right: [0, 1].map((k) => runner(build, work, `right${k}`,
    `wait Enter\nwait Enter\n${k ? '10 Right' : ''}\n`, '--ticks', '12')),
};
const playerRows = rowsDiffering(frames.right[0], frames.right[1]);
const labels = ['Up', 'Down', 'Left', 'Right', 'Enter', 'Esc', 'Y', 'N', 'Pause'];

const browser = await chromium.launch({ executablePath: chromiumPath, headless: true });
const server = await serve(path.join(build, 'web'));

async function frameIs(page, want, timeout = 5000) {
  return page.waitForFunction((w) => {
    if (!window.Module || !Module._web_frame_memory || zantor.firstFrameMs < 0) return false;
    const m = HEAPU8.subarray(Module._web_frame_memory(), Module._web_frame_memory() + 64000);
    for (let i = 0; i < 64000; ++i) if (m[i] !== w[i]) return false;
    return true;
  }, Array.from(want), { timeout }).then(() => true, () => false);
}

// The picture as the screen shows it: found where the canvas puts it (within a device pixel),
// every frame pixel's centre of its colour, and at every such centre the canvas is what the
// page shows there, no element over it. While the game moves (`want` null) only the latter.
async function pictureShown(page, label, want) {
  await page.waitForTimeout(300);
  const shot = (await page.screenshot()).toString('base64');
  const r = await page.evaluate(async ([b64, w]) => {
    const { canvas, ratio, pw, ph, x0, y0 } = pictureOnScreen();
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const { width, height, px } = await imagePixels(new Blob([bytes], { type: 'image/png' }));
    const pal = HEAPU32.subarray(Module._web_palette() >> 2, (Module._web_palette() >> 2) + 256);
    let best = { bad: w ? 64000 : 0, dx: 0, dy: 0 };
    for (let dy = -1; w && dy <= 1; ++dy)
      for (let dx = -1; dx <= 1; ++dx) {
        let bad = 0;
        for (let y = 0; y < 200; ++y)
          for (let x = 0; x < 320; ++x) {
            const sx = x0 + dx + Math.floor(((x + 0.5) * pw) / 320);
            const sy = y0 + dy + Math.floor(((y + 0.5) * ph) / 200);
            if (px[sy * width + sx] !== pal[w[y * 320 + x]]) ++bad;
          }
        if (bad < best.bad) best = { bad, dx, dy };
      }
    // What the page shows at each frame pixel's centre, in CSS px.
    let covered = 0;
    for (let y = 0; y < 200; ++y)
      for (let x = 0; x < 320; ++x) {
        const sx = (x0 + best.dx + Math.floor(((x + 0.5) * pw) / 320) + 0.5) / ratio;
        const sy = (y0 + best.dy + Math.floor(((y + 0.5) * ph) / 200) + 0.5) / ratio;
        // (At the viewport's very edge the browser may round the point out of it: no element.)
        const e = document.elementFromPoint(sx, sy);
        if (e !== canvas && e !== null) ++covered;
      }
    // And every element shown lies clear of the picture's rectangle.
    const picture = { left: (x0 + best.dx) / ratio, top: (y0 + best.dy) / ratio,
      right: (x0 + best.dx + pw) / ratio, bottom: (y0 + best.dy + ph) / ratio };
    const over = elementsOver(picture);
    return { bad: best.bad, covered, over, pw, ph, shot: [width, height] };
  }, [shot, want && Array.from(want)]);
  check(r.bad === 0 && r.covered === 0 && r.over.length === 0,
    `${label}: the screen (${r.shot.join(' x ')}) shows the runner's frame in ${r.pw} x ${r.ph} ` +
    `(${r.bad} pixels differ), nothing over it (${r.covered} centres covered` +
    `${r.over.length ? ': ' + r.over.join(', ') : ''})`);
}

// The touch controls: shown or not, and where shown each one is there once, thumb-sized.
async function controls(page, label, touch) {
  const r = await page.evaluate((names) => names.map((n) => {
    const all = document.querySelectorAll(`[aria-label="${n}"]`);
    const b = all[0] ? all[0].getBoundingClientRect() : { width: 0, height: 0 };
    return [all.length, Math.min(b.width, b.height)];
  }), labels);
  const shown = r.filter(([, size]) => size > 0).length;
  if (touch)
    check(r.every(([n, size]) => n === 1 && size >= 44),
      `${label}: the touch controls ${labels.join(', ')} are shown, each at least 44 px ` +
      `(${r.map(([, s]) => Math.round(s)).join(', ')})`);
  else check(shown === 0, `${label}: no touch controls for a mouse and keyboard (${shown} shown)`);
}

// A touch held on a control for `ms`, by the browser's own touch input.
async function touch(page, cdp, name, ms) {
  const b = await page.locator(`[aria-label="${name}"]`).boundingBox();
  const point = { x: b.x + b.width / 2, y: b.y + b.height / 2 };
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await page.waitForTimeout(ms);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await page.waitForTimeout(60);
}

async function phone(label, width, height) {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 3,
    isMobile: true, hasTouch: true, acceptDownloads: true });
  await context.addInitScript(pixelReaders);
  const page = await context.newPage();
  const said = watch(page);
  const cdp = await context.newCDPSession(page);
  await page.goto(`${server.origin}/zantor.html?time=${seed}&record=1`);
  check(await frameIs(page, frames.title), `${label}: the title menu`);
  await controls(page, label, true);
  await pictureShown(page, label, frames.title);
  check(await page.evaluate(() => zantor.audio === null), `${label}: no sound before a touch`);

  await touch(page, cdp, 'Enter', 80);
  check(await frameIs(page, frames.difficulty), `${label}: touching Enter opens the difficulty menu`);
  await page.waitForFunction(() => zantor.audio && zantor.audio.state === 'running', null,
    { timeout: 3000 }).catch(() => {});
  check(await page.evaluate(() => zantor.audio && zantor.audio.state === 'running'),
    `${label}: the first touch lets the page sound`);
  const copies = () => page.evaluate(() => zantor.copies);
  let c = await copies();
  await touch(page, cdp, 'Enter', 80);
  await page.waitForFunction((n) => zantor.copies > n + 3, c);
  // How many steps of 5 pixels the player is right of 220: where its 14 x 14 sprite is found
  // on its rows (the enemies still high above).
  const moved = async () => {
    const m = await page.evaluate(() =>
      Array.from(HEAPU8.subarray(Module._web_frame_memory(), Module._web_frame_memory() + 64000)));
    const top = playerRows[0];
    const at = (f, x) => {
      for (let y = top; y < top + 14; ++y)
        for (let i = 0; i < 14; ++i) if (m[y * 320 + x + i] !== f[y * 320 + 220 + i]) return false;
      return true;
    };
    for (let x = 160; x <= 306; ++x) if (at(frames.right[0], x)) return (x - 220) / 5;
    return -1;
  };
  check(await moved() === 0, `${label}: touching Enter again starts a game, the player at 220`);
  await pictureShown(page, `${label}, playing`, null);
  // Held for 1.1 s: the press, the first repeat half a second later, then 10.9 a second.
  const held = 1100;
  await touch(page, cdp, 'Right', held);
  c = await copies();
  await page.waitForFunction((n) => zantor.copies > n + 2, c);
  const k = await moved();
  const most = 2 + Math.floor((held + 100 - 500) / (1000 / 10.9));
  check(k >= 6 && k <= most,
    `${label}: a held Right moves the player ${k} times (6 to ${most}: repeating at the keyboard's pace)`);
  const recording = page.waitForEvent('download', { timeout: 8000 }).catch(() => null);
  await touch(page, cdp, 'Esc', 80);
  check(await page.waitForFunction(() => zantor.ended, null, { timeout: 5000 })
    .then(() => true, () => false), `${label}: touching Esc ends the game`);
  // The recording: the touches' keys, as the keyboard's would be.
  const download = await recording;
  const file = path.join(work, 'touch.keys');
  if (download) await download.saveAs(file);
  const script = download ? fs.readFileSync(file, 'utf8') : '';
  // (The clock's stalls, where the busy machine let ticks pile up, are recorded too.)
  const keys = script.split('\n').filter((l) => l && !l.startsWith('time') && !/ stall /.test(l))
    .flatMap((l) => l.split(/\s+/).slice(1));
  const rights = keys.filter((key) => key === 'Right').length;
  check(keys[0] === 'Enter' && keys[1] === 'Enter' && rights === k && keys.at(-1) === 'Esc',
    `${label}: the recording has the touches' keys: ${keys.join(', ')}`);
  if (download) {
    const raw = path.join(work, 'touch.raw');
    const out = execFileSync(path.join(build, 'zantor-headless'), ['--dir', path.join(build, 'run'),
      '--keys', file, '--screen-raw', raw]).toString();
    const shown = Buffer.from(await page.evaluate(() =>
      Array.from(HEAPU8.subarray(Module._web_frame_memory(), Module._web_frame_memory() + 64000))));
    check(/ended: quit at tick/.test(out) && fs.readFileSync(raw).equals(shown),
      `${label}: the runner's replay of it ends as the page did`);
  }
  await pictureShown(page, `${label}, ended`, null);
  check(said.length === 0, `${label}: nothing on the console${said.length ? ': ' + said.join('; ') : ''}`);
  await context.close();
}

async function desk(label, width, height, ratio) {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: ratio });
  await context.addInitScript(pixelReaders);
  const page = await context.newPage();
  const said = watch(page);
  await page.goto(`${server.origin}/zantor.html?time=${seed}`);
  check(await frameIs(page, frames.title), `${label}: the title menu`);
  await controls(page, label, false);
  await page.mouse.move(width / 2, height / 2);
  await page.mouse.move(width / 3, height / 3);
  const button = await page.locator('#fullscreen').boundingBox();
  check(button !== null && button.width > 0, `${label}: the Fullscreen button is shown`);
  await pictureShown(page, label, frames.title);
  check(said.length === 0, `${label}: nothing on the console${said.length ? ': ' + said.join('; ') : ''}`);
  await context.close();
}

// The icon, read back at the centre of each of its grid's cells (the art drawn at a whole
// multiple, centred): the same grid whatever the size.
async function iconGrid(page, url, grid) {
  return page.evaluate(async ([u, g]) => {
    const { width, height, px: d } = await imagePixels(await (await fetch(u)).blob());
    const scale = Math.floor(width / g);
    const left = (width - g * scale) / 2;
    const cells = [];
    for (let y = 0; y < g; ++y)
      for (let x = 0; x < g; ++x)
        cells.push(d[Math.floor(left + (y + 0.5) * scale) * width + Math.floor(left + (x + 0.5) * scale)]);
    return [width, height, cells.join(',')];
  }, [url, grid]);
}

async function installed() {
  const label = 'installed, http';
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  await context.addInitScript(pixelReaders);
  const page = await context.newPage();
  const said = watch(page);
  await page.goto(`${server.origin}/zantor.html?time=${seed}`);
  check(await frameIs(page, frames.title), `${label}: the title menu`);
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    return link ? [link.href, await (await fetch(link.href)).json()] : null;
  });
  check(manifest !== null && manifest[1].name === 'ZANTOR' && manifest[1].start_url === 'zantor.html',
    `${label}: the page names its manifest, for ZANTOR`);
  const sizes = manifest ? manifest[1].icons.map((i) => i.sizes) : [];
  check(sizes.includes('192x192') && sizes.includes('512x512'),
    `${label}: the manifest's icons are ${sizes.join(', ')}`);
  // The desktop's icon, drawn by the same tool from the same art.
  fs.copyFileSync(path.join(build, 'package', 'icons', '256x256', 'apps', 'zantor.png'),
    path.join(build, 'web', 'desktop-icon-test.png'));
  const grid = fs.readFileSync(path.join(source, 'art', 'player.txt'), 'utf8')
    .split('\n').filter((l) => /^[0-9a-fA-F.]{14}$/.test(l.trim())).length || 14;
  const desktop = await iconGrid(page, `${server.origin}/desktop-icon-test.png`, grid);
  for (const icon of manifest ? manifest[1].icons : []) {
    const got = await iconGrid(page, new URL(icon.src, manifest[0]).href, grid);
    check(`${got[0]}x${got[1]}` === icon.sizes && got[2] === desktop[2],
      `${label}: the icon ${icon.src} is ${got[0]} x ${got[1]}, the desktop icon's art`);
  }
  fs.rmSync(path.join(build, 'web', 'desktop-icon-test.png'));
  check(await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
    { timeout: 10000 }).then(() => true, () => false), `${label}: a service worker keeps the page`);
  await server.stop();
  await page.reload();
  check(await frameIs(page, frames.title, 10000),
    `${label}: with the server gone, the page reloads and shows the title menu`);
  await page.keyboard.press('Enter');
  check(await frameIs(page, frames.difficulty), `${label}: and plays offline`);
  check(said.length === 0, `${label}: nothing on the console${said.length ? ': ' + said.join('; ') : ''}`);
  await context.close();
}

try {
  await phone('phone upright, 390 x 844', 390, 844);
  await phone('phone on its side, 844 x 390', 844, 390);
  await desk('desk 1280 x 720', 1280, 720, 1);
  await desk('desk 1000 x 760 at 1.25', 1000, 760, 1.25);
  await installed();
} finally {
  await browser.close();
}
finish();
