// The page in a real Chromium, played as a player plays it, once over 127.0.0.1 with the
// keyboard and once from file:// with a gamepad: the menus on the canvas are the headless
// runner's frames for the same keys, pixel for pixel and crisp; Enter, Enter starts a game on
// EASY and Right moves the player 5 pixels; the sound opens at the first key (an AudioWorklet)
// and plays the tune's note then sounding at its pitch, 1193182 / divisor Hz; a hidden page and the Pause key stop
// the machine, and it carries on without a burst; Esc ends the game with the page saying so;
// nothing on the console. At odd sizes and device-pixel ratios the picture is as crisp as the
// window's. With ?record=1 it offers the session's key script, which the runner replays to the
// same end. F8, F9 and F10 mute and set the volume, which the page keeps for the next visit.
// Keys the player bound in the stored settings play as the keys they stand for.
//
// node page_check.mjs BUILD WORK CHROMIUM
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { check, checkFirstTone, finish, heardLevels, heardRuns, pixelReaders, playwright, rowsDiffering,
  runnerFrames, runnerTune, seed, serve, tapSound, watch } from './page_lib.mjs';

const [build, work, chromiumPath] = process.argv.slice(2);
const { chromium } = playwright(build);
const page_file = path.join(build, 'web', 'zantor.html');
const frames = runnerFrames(build, work);
const tune = runnerTune(build, work);
// The rows the player's sprite lies on: where a game differs from itself moved once.
const playerRows = rowsDiffering(frames.at220, frames.at225);
check(playerRows.length > 0, `the runner's player lies on rows ${playerRows[0]}..${playerRows.at(-1)}`);

const server = await serve(path.join(build, 'web'));
const origin = server.origin;

// A gamepad the test holds (the standard mapping), and the tab's visibility as the test sets it:
// the page sees them through the browser's own interfaces.
function stubs() {
  const pad = {
    id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
    axes: [0, 0, 0, 0],
  };
  window.testPad = {
    plugged: false,
    plug() {
      this.plugged = true;
      window.dispatchEvent(new Event('gamepadconnected'));
    },
    set(index, down) {
      pad.buttons[index] = { pressed: down, touched: down, value: down ? 1 : 0 };
    },
  };
  window.padReads = 0;
  navigator.getGamepads = () => {
    ++window.padReads;
    return [window.testPad.plugged ? pad : null, null, null, null];
  };
  let visibility = 'visible';
  Object.defineProperty(document, 'visibilityState', { get: () => visibility });
  Object.defineProperty(document, 'hidden', { get: () => visibility === 'hidden' });
  window.setVisible = (shown) => {
    visibility = shown ? 'visible' : 'hidden';
    document.dispatchEvent(new Event('visibilitychange'));
  };
}

const browser = await chromium.launch({ executablePath: chromiumPath, headless: true });

// PrintScreen downloads two pictures of the screen, the true pixels and every pixel as 5 x 6,
// and gives the game no key.
async function screenshots(page, label, want) {
  const downloads = [];
  page.on('download', (d) => downloads.push(d));
  await page.keyboard.press('PrintScreen');
  const deadline = Date.now() + 5000;
  while (downloads.length < 2 && Date.now() < deadline) await page.waitForTimeout(50);
  check(downloads.length === 2, `${label}: PrintScreen downloads two pictures (${downloads.length})`);
  const names = downloads.map((d) => d.suggestedFilename()).sort();
  check(names.length === 2 && /^zantor-\d{4}(-\d\d){5}-1600x1200\.png$/.test(names[0]) &&
    names[1] === names[0].replace('-1600x1200', ''),
    `${label}: named by the date and time: ${names.join(', ')}`);
  for (const d of downloads) {
    const file = path.join(work, `${label}-${d.suggestedFilename()}`);
    await d.saveAs(file);
    const png = fs.readFileSync(file);
    const w = png.readUInt32BE(16);
    const h = png.readUInt32BE(20);
    const scale = w === 320 ? [1, 1] : [5, 6];
    // Decoded by the browser and read back pixel by pixel through the default palette.
    const wrong = await page.evaluate(async ([b64, w, h, sx, sy, want]) => {
      const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const { px } = await imagePixels(new Blob([bytes], { type: 'image/png' }));
      const pal = HEAPU32.subarray(Module._web_palette() >> 2, (Module._web_palette() >> 2) + 256);
      let bad = 0;
      for (let y = 0; y < h; ++y)
        for (let x = 0; x < w; ++x)
          if (px[y * w + x] !== pal[want[Math.floor(y / sy) * 320 + Math.floor(x / sx)]]) ++bad;
      return bad;
    }, [png.toString('base64'), w, h, scale[0], scale[1], Array.from(want)]);
    check((w === 320 && h === 200) || (w === 1600 && h === 1200),
      `${label}: ${d.suggestedFilename()} is ${w} x ${h}`);
    check(wrong === 0, `${label}: ${d.suggestedFilename()} holds the screen (${wrong} pixels differ)`);
  }
  check(await page.evaluate(() => zantor.keys.length === 0), `${label}: the game gets no key`);
}

async function play(label, url, usePad) {
  // Wide enough for the Fullscreen button in the bar beside a picture of 1600 x 1200.
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1840, height: 1200 },
    deviceScaleFactor: 1 });
  await context.addInitScript(stubs);
  await context.addInitScript(pixelReaders);
  const page = await context.newPage();
  const said = watch(page);
  await page.goto(url);
  await page.waitForFunction(() => window.zantor && zantor.firstFrameMs >= 0);

  const memory = () => page.evaluate(() =>
    Array.from(HEAPU8.subarray(Module._web_frame_memory(), Module._web_frame_memory() + 64000)));
  const rowsEqual = (got, want) => playerRows.every((y) => {
    for (let x = 0; x < 320; ++x) if (got[y * 320 + x] !== want[y * 320 + x]) return false;
    return true;
  });
  // Waits for the frame memory to be the runner's frame, then reads the canvas back: in its
  // middle 1600 x 1200 each pixel is a block of 5 x 6 of one colour, the default palette's.
  async function shows(name) {
    const want = Array.from(frames[name]);
    const same = await page.waitForFunction((w) => {
      const at = Module._web_frame_memory();
      const m = HEAPU8.subarray(at, at + 64000);
      for (let i = 0; i < 64000; ++i) if (m[i] !== w[i]) return false;
      return true;
    }, want, { timeout: 5000 }).then(() => true, () => false);
    check(same, `${label}: the frame memory is the runner's ${name} frame`);
    const wrong = await page.evaluate((w) => {
      const c = document.getElementById('screen');
      const px = new Uint32Array(canvasPixels((c.width - 1600) / 2, (c.height - 1200) / 2, 1600, 1200)
        .buffer);
      const pal = HEAPU32.subarray(Module._web_palette() >> 2, (Module._web_palette() >> 2) + 256);
      let bad = 0;
      for (let y = 0; y < 200; ++y)
        for (let x = 0; x < 320; ++x) {
          const colour = pal[w[y * 320 + x]];
          for (let dy = 0; dy < 6; ++dy)
            for (let dx = 0; dx < 5; ++dx)
              if (px[(y * 6 + dy) * 1600 + x * 5 + dx] !== colour) { ++bad; dy = 6; break; }
        }
      return bad;
    }, want);
    check(wrong === 0, `${label}: the canvas shows the ${name} frame (${wrong} pixels differ)`);
  }
  const copies = () => page.evaluate(() => zantor.copies);
  const press = async (key, button) => {
    if (usePad) {
      await page.evaluate((b) => window.testPad.set(b, true), button);
      await page.waitForTimeout(60);
      await page.evaluate((b) => window.testPad.set(b, false), button);
      await page.waitForTimeout(60);
    } else {
      await page.keyboard.press(key);
    }
  };

  check(await page.evaluate(() => zantor.audio === null),
    `${label}: no sound is opened before the first key`);
  // The tick the title was drawn at: the runner draws it at its tick 0.
  const titleTick = await page.evaluate(() => zantor.lastCopyTick);
  await page.evaluate(tapSound);
  // The first key: its press lets the page make sound.
  await page.keyboard.press('Shift');
  await shows('title');
  if (usePad) await page.evaluate(() => window.testPad.plug());
  else {
    // Alt+Enter and the button toggle fullscreen, and give the game no key.
    const full = () => page.evaluate(() => !!document.fullscreenElement);
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => !!document.fullscreenElement, null, { timeout: 2000 })
      .catch(() => {});
    const on = await full();
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => !document.fullscreenElement, null, { timeout: 2000 })
      .catch(() => {});
    const off = !(await full());
    await page.click('#fullscreen');
    await page.waitForFunction(() => !!document.fullscreenElement, null, { timeout: 2000 })
      .catch(() => {});
    const button = await full();
    await page.keyboard.press('Alt+Enter');
    check(on && off && button, `${label}: Alt+Enter and the Fullscreen button toggle fullscreen`);
    await shows('title');
    await screenshots(page, label, frames.title);
    await shows('title');
  }
  await press('ArrowDown', 13);
  await shows('exit');
  await page.waitForFunction(() => window.heard.length > window.rate * 0.3, null,
    { timeout: 5000 }).catch(() => {});
  check(await page.evaluate(() => zantor.audio.state === 'running' &&
    zantor.audioPath === 'AudioWorklet'), `${label}: the sound runs after the first key, through ` +
    `an AudioWorklet (${await page.evaluate(() => zantor.audioPath)})`);
  // The sound opens at the first key: the first note long enough to time is the tune's note
  // at the moment it was made.
  checkFirstTone(label, tune, await page.evaluate(heardRuns), titleTick);

  await press('ArrowUp', 12);
  await shows('back');
  await press('Enter', 0);
  await shows('difficulty');
  // EASY is the one selected: the second Enter starts the game.
  const before = await copies();
  await press('Enter', usePad ? 9 : 0);
  await page.waitForFunction((c) => zantor.copies > c + 3, before);
  check(rowsEqual(await memory(), frames.at220),
    `${label}: Enter, Enter starts a game on EASY with the player at 220`);
  let c = await copies();
  await press('ArrowRight', 15);
  await page.waitForFunction((n) => zantor.copies > n + 2, c);
  check(rowsEqual(await memory(), frames.at225), `${label}: Right moves the player to 225`);

  // Hidden: no steps, no clock, no sound; shown again: it carries on where it was.
  const tickBefore = await page.evaluate(() => zantor.lastCopyTick);
  await page.evaluate(() => window.setVisible(false));
  c = await copies();
  const frozen = await memory();
  await page.waitForTimeout(1000);
  check(await copies() === c, `${label}: no step runs while the page is hidden`);
  check(await page.evaluate(() => document.title) === 'ZANTOR (paused)',
    `${label}: the title says the game is paused`);
  check(await page.evaluate(() => zantor.audio.state) === 'suspended',
    `${label}: the sound stops while hidden`);
  check(String(await memory()) === String(frozen), `${label}: the frame memory stays as it was`);
  const dim = await page.evaluate(() => {
    const d = new Uint8Array(canvasPixels(0, 0, 1840, 1200).buffer);
    let sum = 0;
    for (let i = 0; i < d.length; i += 4) sum += d[i] + d[i + 1] + d[i + 2];
    return sum;
  });
  await page.evaluate(() => window.setVisible(true));
  await page.waitForFunction((n) => zantor.copies > n, c);
  const resumed = await page.evaluate(() => [zantor.copies, zantor.lastCopyTick]);
  await page.waitForTimeout(1000);
  const later = await page.evaluate(() => [zantor.copies, zantor.lastCopyTick]);
  const lit = await page.evaluate(() => {
    const d = new Uint8Array(canvasPixels(0, 0, 1840, 1200).buffer);
    let sum = 0;
    for (let i = 0; i < d.length; i += 4) sum += d[i] + d[i + 1] + d[i + 2];
    return sum;
  });
  check(dim < lit * 0.6, `${label}: the picture is dimmed while paused`);
  check(resumed[1] - tickBefore <= 4,
    `${label}: shown again, the clock goes on from tick ${tickBefore} (at ${resumed[1]})`);
  // However busy the machine, the steps go on, never more than one a tick: no burst.
  const steps = later[0] - resumed[0];
  check(steps >= 1 && steps <= later[1] - resumed[1],
    `${label}: then ${steps} steps in ${later[1] - resumed[1]} ticks, no burst`);

  // The Pause key (or Guide) pauses; what is pressed meanwhile is not the game's.
  if (usePad) await press(null, 16);
  else await page.keyboard.press('Pause');
  c = await copies();
  check(await page.evaluate(() => document.title) === 'ZANTOR (paused)', `${label}: Pause pauses`);
  await press('ArrowRight', 15);
  await page.waitForTimeout(500);
  check(await copies() === c, `${label}: no step runs while paused`);
  if (usePad) await press(null, 16);
  else await page.keyboard.press('Pause');
  await page.waitForFunction((n) => zantor.copies > n + 2, c);
  check(rowsEqual(await memory(), frames.at225),
    `${label}: Pause again resumes, and Right pressed while paused did not move the player`);
  c = await copies();
  await press('ArrowRight', 15);
  await page.waitForFunction((n) => zantor.copies > n + 2, c);
  check(rowsEqual(await memory(), frames.at230), `${label}: Right again moves it to 230`);

  // The page takes the default action only from the keys the game uses.
  const prevented = await page.evaluate(() => [
    ['ArrowDown', 'ArrowDown'], ['KeyY', 'y'], ['KeyK', 'K'], ['KeyA', 'a'], ['Tab', 'Tab'],
    ['F5', 'F5'], ['KeyR', 'r', true],
  ].map(([code, key, ctrlKey]) => {
    const e = new KeyboardEvent('keydown', { code, key, ctrlKey: !!ctrlKey, cancelable: true });
    window.dispatchEvent(e);
    return e.defaultPrevented;
  }));
  check(String(prevented) === 'true,true,true,false,false,false,false',
    `${label}: the default action is prevented for Down, y and K only (${prevented})`);

  if (!usePad)
    check(await page.evaluate(() => window.padReads) === 0,
      `${label}: with no gamepad connected the page never reads the gamepads`);
  await press('Escape', 1);
  const ended = await page.waitForFunction(() => zantor.ended, null, { timeout: 5000 })
    .then(() => true, () => false);
  check(ended && await page.evaluate(() => zantor.endStatus === 0 &&
    !document.getElementById('ended').hidden &&
    document.getElementById('ended').textContent.includes('The game has ended.')),
  `${label}: Esc ends the game and the page says so`);
  check(said.length === 0, `${label}: nothing on the console${said.length ? ': ' + said.join('; ') : ''}`);
  await context.close();
}

// F9 and F10 turn the sound down and up by a tenth and F8 mutes it, none of them a key for
// the game; the samples are scaled to the level; a reload finds the level and the mute again.
async function volume(url) {
  const label = 'volume';
  const context = await browser.newContext({ viewport: { width: 960, height: 720 } });
  await context.addInitScript(stubs);
  const page = await context.newPage();
  const start = async () => {
    await page.waitForFunction(() => window.zantor && zantor.firstFrameMs >= 0);
    await page.evaluate(tapSound);
    await page.evaluate(() => {
      window.pushed = [];
      const push = zantor.keys.push.bind(zantor.keys);
      zantor.keys.push = (...k) => { window.pushed.push(...k); return push(...k); };
    });
    await page.keyboard.press('Shift'); // lets the page sound
  };
  // The next second of sound, after the ramp to a new level: its loudest sample and its level.
  const peak = async () => {
    await page.waitForTimeout(50);
    await page.evaluate(() => { window.heard = []; });
    await page.waitForFunction(() => window.heard.length >= window.rate, null, { timeout: 5000 });
    return page.evaluate(heardLevels);
  };
  const title = () => page.evaluate(() => document.title);
  await page.goto(url);
  await start();
  const full = (await peak()).steady;
  for (let i = 0; i < 5; ++i) await page.keyboard.press('F9');
  check(await title() === 'ZANTOR (volume 50 %)', `${label}: F9 five times shows ${await title()}`);
  const half = (await peak()).steady;
  check(full > 0.2 && Math.abs(half / full - 0.5) < 0.1,
    `${label}: at 50 % the sound's steady level is ${(half / full).toFixed(3)} of the full level`);
  await page.keyboard.press('F8');
  check(await title() === 'ZANTOR (muted)', `${label}: F8 shows ${await title()}`);
  check((await peak()).loudest === 0, `${label}: muted, the page is silent`);
  await page.waitForFunction(() => document.title === 'ZANTOR', null, { timeout: 3000 })
    .catch(() => {});
  check(await title() === 'ZANTOR', `${label}: the title goes back to ZANTOR`);
  check(await page.evaluate(() => window.pushed.length) === 0, `${label}: the game gets no volume key`);

  await page.reload();
  await start();
  check((await peak()).loudest === 0, `${label}: after a reload the page is still muted`);
  await page.keyboard.press('F8');
  const again = (await peak()).steady;
  check(Math.abs(again / full - 0.5) < 0.1,
    `${label}: unmuted after the reload it is at 50 % again (${(again / full).toFixed(3)})`);
  for (let i = 0; i < 12; ++i) await page.keyboard.press('F10');
  check(await title() === 'ZANTOR (volume 100 %)', `${label}: F10 stops at ${await title()}`);
  await context.close();
}

// Keys of the player's own, from the settings the page stores: each gives the game exactly the
// key it stands for, to the runner's frames for those keys; a name that is no setting and a key
// without a name are each said on the console in one line; saving the mute keeps the bindings.
async function ownKeys(url) {
  const label = 'own keys';
  const context = await browser.newContext({ viewport: { width: 960, height: 720 } });
  await context.addInitScript(stubs);
  await context.addInitScript(() => localStorage.setItem('zantor.settings', JSON.stringify({
    key_down: 's', key_enter: 'Space', key_right: 'd', key_mute: 'm', volme: 40,
    key_up: 'Sideways',
  })));
  const page = await context.newPage();
  const warned = [];
  page.on('console', (m) => { if (m.type() === 'warning') warned.push(m.text()); });
  await page.goto(url);
  await page.waitForFunction(() => window.zantor && zantor.firstFrameMs >= 0);
  await page.evaluate(() => {
    window.pushed = [];
    const push = zantor.keys.push.bind(zantor.keys);
    zantor.keys.push = (...k) => { window.pushed.push(...k); return push(...k); };
  });
  const memory = () => page.evaluate(() =>
    Array.from(HEAPU8.subarray(Module._web_frame_memory(), Module._web_frame_memory() + 64000)));
  const showing = (name) => page.waitForFunction((w) => {
    const at = Module._web_frame_memory();
    const m = HEAPU8.subarray(at, at + 64000);
    for (let i = 0; i < 64000; ++i) if (m[i] !== w[i]) return false;
    return true;
  }, Array.from(frames[name]), { timeout: 5000 }).then(() => true, () => false);
  const rowsEqual = (got, want) => playerRows.every((y) => {
    for (let x = 0; x < 320; ++x) if (got[y * 320 + x] !== want[y * 320 + x]) return false;
    return true;
  });
  check(warned.length === 2 && warned[0] === 'zantor: in the saved settings, volme is not a setting' &&
    warned[1] === 'zantor: in the saved settings, "Sideways" is not a key (key_up)',
  `${label}: the console says ${JSON.stringify(warned)}`);
  await page.keyboard.press('s');
  check(await showing('exit'), `${label}: key_down = s moves the menu as Down does`);
  await page.keyboard.press('ArrowUp');
  check(await showing('back'), `${label}: Up, unbound, still moves the menu`);
  await page.keyboard.press('Space');
  check(await showing('difficulty'), `${label}: key_enter = Space chooses PLAY`);
  const before = await page.evaluate(() => zantor.copies);
  await page.keyboard.press('Space');
  await page.waitForFunction((c) => zantor.copies > c + 3, before);
  check(rowsEqual(await memory(), frames.at220), `${label}: Space, Space starts the game`);
  const c = await page.evaluate(() => zantor.copies);
  await page.keyboard.press('d');
  await page.waitForFunction((n) => zantor.copies > n + 2, c);
  check(rowsEqual(await memory(), frames.at225), `${label}: key_right = d moves the player to 225`);
  const pushed = await page.evaluate(() => window.pushed.join(' '));
  check(pushed === 'Down Up Enter Enter Right', `${label}: the game got ${pushed}`);
  await page.keyboard.press('m');
  check(await page.evaluate(() => document.title) === 'ZANTOR (muted)',
    `${label}: key_mute = m mutes (${await page.evaluate(() => document.title)})`);
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('zantor.settings')));
  check(stored.muted === true && stored.key_right === 'd' && stored.volme === 40,
    `${label}: saving the mute keeps the rest: ${JSON.stringify(stored)}`);
  await context.close();
}

// With ?record=1 the page records the session: its button and the end of the game offer the key
// script for download, named as the screenshots are, and the runner replays it to the same Esc
// and the same screen.
async function recorded() {
  const label = 'recorded';
  const context = await browser.newContext({ acceptDownloads: true,
    viewport: { width: 640, height: 480 } });
  const page = await context.newPage();
  const said = watch(page);
  await page.goto(`${origin}/zantor.html?record=1`);
  await page.waitForFunction(() => window.zantor && zantor.firstFrameMs >= 0);
  const named = (d) => /^zantor-\d{4}(-\d\d){5}\.keys$/.test(d.suggestedFilename());
  const button = page.locator('#record');
  check(await button.isVisible(), `${label}: the page offers its recording`);
  const keys = async (...list) => {
    for (const key of list) {
      await page.keyboard.press(key);
      await page.waitForTimeout(250);
    }
  };
  await keys('Enter', 'Enter', 'ArrowRight', 'Space', 'ArrowLeft');
  const [early] = await Promise.all([page.waitForEvent('download', { timeout: 5000 }),
    button.click()]);
  check(named(early), `${label}: the button saves ${early.suggestedFilename()}`);
  const atEnd = page.waitForEvent('download', { timeout: 8000 }).catch(() => null);
  await keys('Escape', 'Escape');
  const download = await atEnd;
  check(download && named(download),
    `${label}: the end of the game offers ${download ? download.suggestedFilename() : 'nothing'}`);
  if (download) {
    const file = path.join(work, 'recorded.keys');
    await download.saveAs(file);
    const script = fs.readFileSync(file, 'utf8');
    check(/^time \d+\n/.test(script) && /Esc\n$/.test(script),
      `${label}: the script starts with its time and ends with the Esc (${JSON.stringify(script)})`);
    const raw = path.join(work, 'recorded.raw');
    const out = execFileSync(path.join(build, 'zantor-headless'), ['--dir', path.join(build, 'run'),
      '--keys', file, '--screen-raw', raw]).toString();
    check(/ended: quit at tick/.test(out), `${label}: the runner's replay ends with the Esc (${out.trim()})`);
    const page_frame = Buffer.from(await page.evaluate(() =>
      Array.from(HEAPU8.subarray(Module._web_frame_memory(), Module._web_frame_memory() + 64000))));
    check(page_frame.equals(fs.readFileSync(raw)), `${label}: the replay ends on the page's screen`);
  }
  check(said.length === 0, `${label}: nothing on the console${said.length ? ': ' + said.join('; ') : ''}`);
  await context.close();
}

// At odd sizes and device-pixel ratios the canvas has the screen's own pixels and the picture
// lies in black bars at 4:3; the middle of every frame pixel shows its colour unmixed.
async function crisp(width, height, ratio) {
  const label = `${width} x ${height} CSS px at ${ratio} device px each`;
  const context = await browser.newContext({ viewport: { width, height },
    deviceScaleFactor: ratio });
  await context.addInitScript(pixelReaders);
  const page = await context.newPage();
  await page.goto(`${origin}/zantor.html?time=${seed}`);
  const want = Array.from(frames.title);
  await page.waitForFunction((w) => {
    if (!window.Module || !Module._web_frame_memory || zantor.firstFrameMs < 0) return false;
    const m = HEAPU8.subarray(Module._web_frame_memory(), Module._web_frame_memory() + 64000);
    for (let i = 0; i < 64000; ++i) if (m[i] !== w[i]) return false;
    return true;
  }, want);
  await page.waitForTimeout(200);
  const result = await page.evaluate((w) => canvasCrisp(w), want);
  check(result.sized && result.bars && result.bad === 0,
    `${label}: a canvas of ${result.cw} x ${result.ch}, the picture crisp in its bars ` +
    `(${result.bad} pixels wrong)`);
  await context.close();
}

try {
  // The last is larger than the program's first memory: it grows as the canvas does.
  const sizes = [[853, 611, 1.5], [700, 900, 2], [661, 497, 1], [1000, 650, 1.25], [1600, 1000, 2]];
  for (const [w, h, r] of sizes)
    await crisp(w, h, r);
  await play('127.0.0.1, keys', `${origin}/zantor.html?time=${seed}`, false);
  await play('file://, gamepad', `file://${page_file}?time=${seed}`, true);
  await volume(`${origin}/zantor.html?time=${seed}`);
  await ownKeys(`${origin}/zantor.html?time=${seed}`);
  await recorded();
} finally {
  await browser.close();
  await server.stop();
}
finish();
