// The page in one browser engine (Chromium, Firefox or WebKitGTK), each check written once for
// all three through engines.mjs: it loads with nothing on its console and shows the runner's
// title menu at every pixel centre, nothing over it, on a desk and on a phone; at odd sizes and
// device-pixel ratios the picture is crisp; Enter, Enter starts a game on EASY, Right moves the
// player, and the sound opens at the first key with the tune's note at its pitch; left alone,
// a whole game ends on the runner's GAME OVER frame; the recording of a session replays in the
// runner to the page's own last frame; F8 and F9 mute and turn it down, which a reload keeps;
// and the page, once opened, reloads and plays with its server gone.
//
// node page_engines.mjs BUILD WORK ENGINE EXECUTABLE
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { launch, pageCopy } from './engines.mjs';
import { check, checkFirstTone, finish, heardLevels, heardRuns, rowsDiffering, runner as run, runnerFrames,
  runnerTune, seed, serve, tapSound } from './page_lib.mjs';

const [build, work, engine, executable] = process.argv.slice(2);
const runner = (name, script, ...options) => run(build, work, name, script, ...options);
const frames = runnerFrames(build, work);
const tune = runnerTune(build, work);
const playerRows = rowsDiffering(frames.at220, frames.at225);

const server = await serve(pageCopy(build, path.join(work, 'web')));
const origin = server.origin;
const browser = await launch(engine, build, executable);
const said = async (page) => {
  const all = await page.said();
  return `nothing on the console${all.length ? ': ' + all.join('; ') : ''}`;
};
const silent = async (page) => (await page.said()).length === 0;

const frameIs = (page, want, ms = 5000) => page.waitFor((w) => {
  if (!window.Module || !Module._web_frame_memory || !window.zantor || zantor.firstFrameMs < 0)
    return false;
  const m = HEAPU8.subarray(Module._web_frame_memory(), Module._web_frame_memory() + 64000);
  for (let i = 0; i < 64000; ++i) if (m[i] !== w[i]) return false;
  return true;
}, Array.from(want), ms);
const memory = (page) => page.evaluate(() =>
  Array.from(HEAPU8.subarray(Module._web_frame_memory(), Module._web_frame_memory() + 64000)));
const rowsEqual = (got, want) => playerRows.every((y) => {
  for (let x = 0; x < 320; ++x) if (got[y * 320 + x] !== want[y * 320 + x]) return false;
  return true;
});
const copies = (page) => page.evaluate(() => zantor.copies);
const stepped = async (page, n) => {
  const c = await copies(page);
  return page.waitFor((m) => zantor.copies > m, c + n);
};

// The picture as the screen shows it, found where the canvas puts it (within a device pixel),
// every frame pixel's centre of its colour, and no element over it. With `want` null (a shape
// whose pixel ratio the driver cannot set, the picture smaller than twice the frame, where the
// scaler mixes) the screen shows the canvas's own pixels there instead.
async function pictureShown(page, label, want) {
  await page.sleep(300);
  const shot = (await page.screenshot()).toString('base64');
  const r = await page.evaluate(async ([b64, w]) => {
    const { ratio, cw, ch, pw, ph, x: cx0, y: cy0, x0, y0 } = pictureOnScreen();
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const { width, height, px } = await imagePixels(new Blob([bytes], { type: 'image/png' }));
    const pal = HEAPU32.subarray(Module._web_palette() >> 2, (Module._web_palette() >> 2) + 256);
    const own = w ? null : canvasPixels(0, 0, cw, ch);
    let best = { bad: 64000, dx: 0, dy: 0 };
    for (let dy = -1; dy <= 1; ++dy)
      for (let dx = -1; dx <= 1; ++dx) {
        let bad = 0;
        for (let y = 0; y < 200; ++y)
          for (let x = 0; x < 320; ++x) {
            const ox = Math.floor(((x + 0.5) * pw) / 320);
            const oy = Math.floor(((y + 0.5) * ph) / 200);
            const colour = w ? pal[w[y * 320 + x]] : own[(cy0 + oy) * cw + cx0 + ox];
            if (px[(y0 + dy + oy) * width + x0 + dx + ox] !== colour) ++bad;
          }
        if (bad < best.bad) best = { bad, dx, dy };
      }
    const picture = { left: (x0 + best.dx) / ratio, top: (y0 + best.dy) / ratio,
      right: (x0 + best.dx + pw) / ratio, bottom: (y0 + best.dy + ph) / ratio };
    const over = elementsOver(picture);
    return { bad: best.bad, over, pw, ph, shot: [width, height] };
  }, [shot, want && Array.from(want)]);
  check(r.bad === 0 && r.over.length === 0,
    `${label}: the screen (${r.shot.join(' x ')}) shows ${want ? "the runner's frame" : 'the canvas'} in ${r.pw} x ${r.ph} ` +
    `(${r.bad} pixels differ), nothing over it${r.over.length ? ': ' + r.over.join(', ') : ''}`);
}

// A desk and a phone: the title menu, with nothing said; the touch controls only on the phone.
async function shapes() {
  const list = [['desk 1280 x 720', 1280, 720, 1, false], ['desk 1000 x 760 at 1.25', 1000, 760, 1.25, false],
    ['phone upright, 390 x 844', 390, 844, 3, true], ['phone on its side, 844 x 390', 844, 390, 3, true]];
  for (let [label, width, height, ratio, touch] of list) {
    let exact = true;
    if (ratio !== 1 && !browser.can.ratio) {
      ratio = 1;
      // A phone's picture at one device pixel each is under twice the frame's size.
      exact = Math.min(width, (height * 4) / 3) >= 640;
      console.log(`note ${label}: ${engine}'s driver sets no device-pixel ratio: at 1 instead` +
        (exact ? '' : ', too small to be crisp: the screen checked against the canvas'));
    }
    if (touch && !browser.can.touch)
      console.log(`note ${label}: ${engine}'s driver has no touch: the shape only, with a mouse`);
    const page = await browser.open({ width, height, ratio, touch: touch && browser.can.touch });
    await page.goto(`${origin}/zantor.html?time=${seed}`);
    check(await frameIs(page, frames.title, 15000), `${label}: the title menu`);
    await pictureShown(page, label, exact ? frames.title : null);
    const sizes = () => page.evaluate(() => ['Up', 'Right', 'Enter', 'Esc'].map((n) => {
      const b = document.querySelector(`[aria-label="${n}"]`).getBoundingClientRect();
      return Math.min(b.width, b.height);
    }));
    let shown = await sizes();
    if (touch && browser.can.touch && shown.every((s) => s === 0)) {
      // An engine whose phone has a fine pointer: the controls show from the first touch.
      console.log(`note ${label}: ${engine}'s phone reports no coarse pointer: a first touch on the picture`);
      await page.touch('#screen', 80);
      await page.sleep(100);
      shown = await sizes();
    }
    if (touch && browser.can.touch)
      check(shown.every((s) => s >= 44), `${label}: the touch controls are shown, thumb-sized (${shown})`);
    else check(shown.every((s) => s === 0), `${label}: no touch controls for a mouse and keyboard`);
    if (touch && browser.can.touch) {
      await page.touch('[aria-label="Enter"]', 80);
      check(await frameIs(page, frames.difficulty), `${label}: touching Enter opens the difficulty menu`);
    }
    check(await silent(page), `${label}: ${await said(page)}`);
    await page.close();
  }
}

// At odd sizes and device-pixel ratios the canvas has the screen's own pixels and the middle of
// every frame pixel shows its colour unmixed.
async function crisp() {
  const sizes = [[853, 611, 1.5], [700, 900, 2], [661, 497, 1], [1000, 650, 1.25], [1600, 1000, 2],
    [797, 589, 1], [1023, 767, 1]];
  for (const [width, height, ratio] of sizes) {
    if (ratio !== 1 && !browser.can.ratio) continue;
    const label = `${width} x ${height} CSS px at ${ratio} device px each`;
    const page = await browser.open({ width, height, ratio });
    await page.goto(`${origin}/zantor.html?time=${seed}`);
    await frameIs(page, frames.title, 15000);
    await page.sleep(200);
    const r = await page.evaluate((w) => canvasCrisp(w), Array.from(frames.title));
    check(r.sized && r.bad === 0, `${label}: a canvas of ${r.cw} x ${r.ch}, the picture crisp ` +
      `(${r.bad} pixel centres mixed or wrong)`);
    await page.close();
  }
  if (!browser.can.ratio)
    console.log(`note crisp: ${engine}'s driver sets no device-pixel ratio: the sizes at 1 only`);
}

// Played with the keys, with the sound heard through the page's tap.
async function play() {
  const label = 'played';
  const page = await browser.open({ width: 1024, height: 768 });
  await page.goto(`${origin}/zantor.html?time=${seed}`);
  await frameIs(page, frames.title, 15000);
  check(await page.evaluate(() => zantor.audio === null), `${label}: no sound before the first key`);
  // The tick the title was drawn at: the runner draws it at its tick 0.
  const titleTick = await page.evaluate(() => zantor.lastCopyTick);
  await page.evaluate(tapSound);
  await page.press('Shift');
  check(await frameIs(page, frames.title), `${label}: the title menu after a key that is no key of the game's`);
  await page.press('ArrowDown');
  check(await frameIs(page, frames.exit), `${label}: Down selects EXIT`);
  // A second of sound: the first note may begin late in it.
  await page.waitFor(() => window.heard.length > window.rate);
  const sound = await page.evaluate(() => [zantor.audio && zantor.audio.state, zantor.audioPath]);
  check(sound[0] === 'running' && sound[1] === 'AudioWorklet',
    `${label}: the sound runs after the first key, through an AudioWorklet (${sound})`);
  // The first note heard long enough to time is the tune's note at the moment it was made.
  checkFirstTone(label, tune, await page.evaluate(heardRuns), titleTick);
  await page.press('ArrowUp');
  check(await frameIs(page, frames.back), `${label}: Up selects PLAY again`);
  await page.press('Enter');
  check(await frameIs(page, frames.difficulty), `${label}: Enter opens the difficulty menu`);
  await page.press('Enter');
  await stepped(page, 3);
  check(rowsEqual(await memory(page), frames.at220), `${label}: Enter, Enter starts a game on EASY, the player at 220`);
  await page.press('ArrowRight');
  await stepped(page, 2);
  check(rowsEqual(await memory(page), frames.at225), `${label}: Right moves the player to 225`);
  await page.press('Escape');
  const ended = await page.waitFor(() => zantor.ended);
  check(ended && await page.evaluate(() => zantor.endStatus === 0 &&
    document.getElementById('ended').textContent.includes('The game has ended.')),
  `${label}: Esc ends the game and the page says so`);
  check(await silent(page), `${label}: ${await said(page)}`);
  await page.close();
}

// A whole game, left alone, to its GAME OVER; recorded, and the runner replays the recording
// to the page's last frame.
async function wholeGame() {
  const label = 'a whole game';
  const page = await browser.open({ width: 800, height: 600 });
  await page.goto(`${origin}/zantor.html?time=${seed}&record=1`);
  await frameIs(page, frames.title, 15000);
  await page.press('Enter');
  await frameIs(page, frames.difficulty);
  await page.press('Enter');
  check(await frameIs(page, frames.over, 60000), `${label}: ends on the runner's GAME OVER frame`);
  await page.press('Escape');
  await page.sleep(300);
  await page.press('Escape');
  await page.waitFor(() => zantor.ended);
  await page.waitFor(() => window.testDownloads.length > 0);
  const [download] = await page.downloads();
  check(download && /^zantor-\d{4}(-\d\d){5}\.keys$/.test(download.name),
    `${label}: the end of the game offers its recording (${download ? download.name : 'none'})`);
  if (download) {
    const file = path.join(work, 'whole.keys');
    fs.writeFileSync(file, Buffer.from(download.base64, 'base64'));
    const raw = path.join(work, 'whole.raw');
    const out = execFileSync(path.join(build, 'zantor-headless'), ['--dir', path.join(build, 'run'),
      '--keys', file, '--screen-raw', raw]).toString();
    const last = Buffer.from(await memory(page));
    check(/ended: quit at tick/.test(out) && fs.readFileSync(raw).equals(last),
      `${label}: the runner's replay of the recording ends on the page's last frame (${out.trim().split('\n').at(-1)})`);
  }
  check(await silent(page), `${label}: ${await said(page)}`);
  await page.close();
}

// F9 and F8 turn the sound down and mute it; a reload finds both again.
async function volume() {
  const label = 'volume';
  const page = await browser.open({ width: 960, height: 720 });
  const start = async () => {
    await frameIs(page, frames.title, 15000);
    await page.evaluate(tapSound);
    await page.press('Shift');
  };
  const peak = async () => {
    await page.sleep(50);
    await page.evaluate(() => { window.heard = []; });
    await page.waitFor(() => window.heard.length >= window.rate);
    return page.evaluate(heardLevels);
  };
  const title = () => page.evaluate(() => document.title);
  await page.goto(`${origin}/zantor.html?time=${seed}`);
  await start();
  const full = (await peak()).steady;
  for (let i = 0; i < 5; ++i) await page.press('F9');
  check(await title() === 'ZANTOR (volume 50 %)', `${label}: F9 five times shows ${await title()}`);
  const half = (await peak()).steady;
  check(full > 0.2 && Math.abs(half / full - 0.5) < 0.1,
    `${label}: at 50 % the sound's steady level is ${(half / full).toFixed(3)} of the full level`);
  await page.press('F8');
  check(await title() === 'ZANTOR (muted)', `${label}: F8 shows ${await title()}`);
  check((await peak()).loudest === 0, `${label}: muted, the page is silent`);
  await page.reload();
  await start();
  check((await peak()).loudest === 0, `${label}: after a reload the page is still muted`);
  await page.press('F8');
  const again = (await peak()).steady;
  check(Math.abs(again / full - 0.5) < 0.1,
    `${label}: unmuted after the reload it is at 50 % again (${(again / full).toFixed(3)})`);
  check(await silent(page), `${label}: ${await said(page)}`);
  await page.close();
}

// Opened once over http, the page reloads and plays with its server gone.
async function offline() {
  const label = 'offline';
  const page = await browser.open({ width: 1280, height: 720 });
  await page.goto(`${origin}/zantor.html?time=${seed}`);
  check(await frameIs(page, frames.title, 15000), `${label}: the title menu`);
  check(await page.waitFor(() => navigator.serviceWorker.controller !== null, null, 10000),
    `${label}: a service worker keeps the page`);
  await server.stop();
  await page.reload();
  check(await frameIs(page, frames.title, 15000), `${label}: with the server gone, the page reloads`);
  await page.press('Enter');
  check(await frameIs(page, frames.difficulty), `${label}: and plays offline`);
  check(await silent(page), `${label}: ${await said(page)}`);
  await page.close();
}

// A recorded game watched in the page: given by ?replay=, dropped on the page as a file, or
// opened from the link "Copy link" made of a session; each waits for a first key to play with
// its sound, and ends on the runner's frame for the same script. What is no key script is
// refused with one line, and the page plays on; a link too long to send offers the file.
async function replays() {
  const script = 'wait Enter\nwait Enter\n+5 Right\n+5 Space\n+5 Left\n+10 Esc\n';
  fs.writeFileSync(path.join(work, 'web', 'game-test.keys'), script);
  const end = runner('replayed', script);
  const notice = (page) => page.evaluate(() => {
    const n = document.getElementById('notice');
    return n.hidden ? '' : n.textContent;
  });
  const drop = (page, text, name) => page.evaluate(([t, n]) => {
    const data = new DataTransfer();
    data.items.add(new File([t], n));
    window.dispatchEvent(new DragEvent('drop', { dataTransfer: data, cancelable: true }));
  }, [text, name]);
  // Watched from its start: held for a key, then to its Esc.
  async function watched(label, page, want) {
    check(await page.waitFor(() => zantor.paused() && !document.getElementById('notice').hidden, null, 15000),
      `${label}: the page waits for a key to start the recording (${await notice(page)})`);
    await page.press('Shift');
    const ended = await page.waitFor(() => zantor.ended, null, 15000);
    const last = Buffer.from(await memory(page));
    check(ended && last.equals(want), `${label}: the replay ends on the runner's frame for the same script`);
    // The sound opens as the key's gesture allows, which a browser may finish after a short
    // script has played to its end.
    check(await page.waitFor(() => zantor.audio !== null && zantor.audioPath !== undefined, null,
      10000), `${label}: with its sound open from the key that started it`);
  }

  let page = await browser.open({ width: 1024, height: 768 });
  await page.goto(`${origin}/zantor.html?replay=game-test.keys`);
  await watched('?replay=', page, end);
  check(await silent(page), `?replay=: ${await said(page)}`);
  await page.close();

  page = await browser.open({ width: 1024, height: 768 });
  await page.goto(`${origin}/zantor.html?time=${seed}`);
  check(await frameIs(page, frames.title, 15000), 'dropped: the title menu');
  await drop(page, '\x89PNG\r\n\x1a\n not a script\n', 'picture.keys');
  check(await page.waitFor(() => !document.getElementById('notice').hidden) &&
    /not a key script/.test(await notice(page)), `a broken file: refused with one line (${await notice(page)})`);
  await page.press('Enter');
  check(await frameIs(page, frames.difficulty), 'a broken file: the page plays on');
  await drop(page, script, 'game.keys');
  await watched('dropped', page, end);
  check(await silent(page), `dropped: ${await said(page)}`);
  await page.close();

  // A session recorded, its link made at its end, and the link opened in another browser.
  page = await browser.open({ width: 1024, height: 768 });
  await page.goto(`${origin}/zantor.html?record=1`);
  await frameIs(page, frames.title, 15000);
  for (const key of ['Enter', 'Enter', 'ArrowRight', 'Space', 'ArrowLeft', 'Escape']) {
    await page.press(key);
    await page.sleep(250);
  }
  await page.waitFor(() => zantor.ended);
  const recorded = await page.evaluate(() => zantor.recording());
  const session = Buffer.from(await memory(page));
  await page.click('#share');
  await page.waitFor(() => location.hash.startsWith('#game='));
  const link = await page.evaluate(() => location.href);
  check(link.includes('#game=') && !link.includes('record=1') && link.length < 2000,
    `Copy link: the game is in the page's address, ${link.length} characters (${await notice(page)})`);
  await page.close();
  const file = path.join(work, 'linked.keys');
  fs.writeFileSync(file, recorded);
  const raw = path.join(work, 'linked.raw');
  execFileSync(path.join(build, 'zantor-headless'), ['--dir', path.join(build, 'run'), '--keys', file,
    '--screen-raw', raw]);
  check(fs.readFileSync(raw).equals(session), "Copy link: the runner's replay of the session ends as the session did");
  page = await browser.open({ width: 1024, height: 768 });
  await page.goto(link);
  await watched('#game=', page, session);
  check(await silent(page), `#game=: ${await said(page)}`);
  await page.close();

  page = await browser.open({ width: 1024, height: 768 });
  await page.goto(`${origin}/zantor.html?time=${seed}#game=q1w2e3r4t5`);
  check(await frameIs(page, frames.title, 15000) && /no recorded game/.test(await notice(page)),
    `a broken link: refused with one line (${await notice(page)})`);
  await page.press('Enter');
  check(await frameIs(page, frames.difficulty), 'a broken link: the page plays on');
  await page.close();

  // Where the player's keys take over: a script that ends in the game, then the player's Esc.
  fs.writeFileSync(path.join(work, 'web', 'short-test.keys'), 'wait Enter\nwait Enter\n+5 Right\n');
  page = await browser.open({ width: 1024, height: 768 });
  await page.goto(`${origin}/zantor.html?replay=short-test.keys&record=1`);
  await page.waitFor(() => zantor.paused(), null, 15000);
  await page.press('Shift');
  await page.waitFor(() => zantor.lastCopyTick > 30, null, 10000);
  await page.press('Escape');
  check(await page.waitFor(() => zantor.ended), "taken over: where the script ends the player's Esc ends the game");
  // Too long a game for a link: it says so and offers the file.
  await page.evaluate(() => {
    // Keys at no pattern, as deflate finds none in them.
    let s = 'time 946728000\n';
    let r = 12345;
    for (let i = 0; i < 40000; ++i) {
      r = (r * 1103515245 + 12345) % 2147483648;
      s += `+${1 + (r >> 8) % 99} ${'abcdefghijklmnopqrstuvwxyz'[(r >> 16) % 26]}\n`;
    }
    zantor.recording = () => s;
    window.testDownloads.length = 0;
  });
  await page.click('#share');
  await page.waitFor(() => window.testDownloads.length > 0);
  check(/too long for a link/.test(await notice(page)) && (await page.downloads()).length === 1,
    `too long: the page says so and offers the file (${await notice(page)})`);
  await page.close();
}

try {
  console.log(`the page in ${engine} (${executable})`);
  await shapes();
  await crisp();
  await play();
  await volume();
  await wholeGame();
  await replays();
  await offline();
} finally {
  await browser.close();
  await server.stop();
}
finish();
