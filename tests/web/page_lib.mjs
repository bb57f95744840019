// What the page's checks share: the checks' tally, the headless runner's frames, a static
// server of the test's own for the page's folder, and every message the page gives.
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

export const seed = 946728000;

export function playwright(build) {
  return createRequire(path.join(build, 'web-test', 'package.json'))('playwright-core');
}

export const failures = [];
export function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}
export function finish() {
  if (failures.length) {
    console.log(`${failures.length} checks failed`);
    process.exit(1);
  }
  console.log('PASS');
}

// Run in the page: the loudest of the first second of samples its audio tap kept, and their
// steady level (the 90th percentile of their size). The speaker passes no DC, so a note that
// starts after a rest overshoots to twice its steady size for a few milliseconds: whether a
// second's loudest sample is such an onset depends on where in the tune the second falls, while
// the steady level is the same anywhere in it.
export function heardLevels() {
  const a = window.heard.slice(0, window.rate).map(Math.abs).sort((x, y) => x - y);
  return { loudest: a.length ? a[a.length - 1] : 0, steady: a.length ? a[Math.floor(a.length * 0.9)] : 0 };
}

// The headless runner's frame memory for a key script, as 64000 palette indices.
export function runner(build, work, name, script, ...options) {
  const keys = path.join(work, `${name}.keys`);
  const raw = path.join(work, `${name}.raw`);
  fs.writeFileSync(keys, script);
  execFileSync(path.join(build, 'zantor-headless'), ['--dir', path.join(build, 'run'),
    '--time', String(seed), '--keys', keys, '--screen-raw', raw, ...options]);
  return fs.readFileSync(raw);
}

// The runner's frames the page's checks compare with: the menus, a game on EASY at its tick 12
// with the player moved right once (at225) or twice (at230) or not at all (at220), and, left
// alone, a game on EASY ending, waiting for a key over GAME OVER (over).
export function runnerFrames(build, work) {
  const at = (name, script) => runner(build, work, name, script, '--ticks', '12');
  return {
    title: runner(build, work, 'title', ''),
    exit: runner(build, work, 'exit', 'wait Down\n'),
    back: runner(build, work, 'back', 'wait Down\nwait Up\n'),
    difficulty: runner(build, work, 'difficulty', 'wait Down\nwait Up\nwait Enter\n'),
    over: runner(build, work, 'over', 'wait Enter\nwait Enter\n'),
    at220: at('at220', 'wait Enter\nwait Enter\n'),
    at225: at('at225', 'wait Enter\nwait Enter\n10 Right\n'),
    at230: at('at230', 'wait Enter\nwait Enter\n10 Right Right\n'),
  };
}

// The rows where two frames differ (the rows a sprite that moved between them lies on).
export function rowsDiffering(a, b) {
  const rows = [];
  for (let y = 0; y < 200; ++y)
    if (!a.subarray(y * 320, y * 320 + 320).equals(b.subarray(y * 320, y * 320 + 320))) rows.push(y);
  return rows;
}

// The tune's notes from the start, as the runner's sound log has them: a minute of the title's
// tune, longer than any check waits before its first key.
export function runnerTune(build, work) {
  runner(build, work, 'tune', '1090 Up\n', '--ticks', '1100', '--sound', path.join(work, 'tune.jsonl'));
  return fs.readFileSync(path.join(work, 'tune.jsonl'), 'utf8').trim().split('\n')
    .map((l) => JSON.parse(l)).filter((e) => e.on && e.divisor);
}

// The game's tick at a moment of the page's clock (milliseconds from the game's start).
const tickAt = (ms) => Math.floor((ms * 1193182) / 65536 / 1000);

// The tune's notes that sound in ticks `from` to `to`.
function tuneBetween(tune, from, to) {
  const notes = [];
  for (let i = 0; i < tune.length; ++i) {
    const end = i + 1 < tune.length ? tune[i + 1].tick : Infinity;
    if (tune[i].tick <= to && end > from) notes.push(tune[i].divisor);
  }
  return [...new Set(notes)];
}

// Run in the page before its first key: the audio tap keeps every sample the page plays, and
// for each block the page's clock when it was made (a block holds the sound of the moments
// just before it was made, up to its length).
export function tapSound() {
  window.heard = [];
  window.heardClock = [];
  zantor.audioTap = (out, rate) => {
    window.heardClock.push([window.heard.length, zantor.elapsed()]);
    window.heard.push(...out);
    window.rate = rate;
  };
}

// Run in the page: what the tap heard, as runs of steady pitch, each up to the next note (a
// period 2 % off the one before): the sample it begins at, its rising zero crossings, and its
// pitch in Hz, timed past the first steps' settling over at most 200 crossings. With them, for
// each block the tap was given, the sample it begins at and the page's clock when it was made.
export function heardRuns() {
  const s = window.heard;
  const runs = [];
  let crossings = [];
  const close = () => {
    if (crossings.length < 3) return;
    const t = crossings.length > 6 ? crossings.slice(4, 200) : crossings;
    runs.push({ start: crossings[0], count: crossings.length,
      hz: ((t.length - 1) * window.rate) / (t.at(-1) - t[0]) });
  };
  for (let i = 1; i < s.length; ++i) {
    if (!(s[i - 1] < 0 && s[i] >= 0)) continue;
    const at = i - 1 + s[i - 1] / (s[i - 1] - s[i]);
    const n = crossings.length;
    if (n >= 2 && Math.abs((at - crossings[n - 1]) / (crossings[n - 1] - crossings[n - 2]) - 1) > 0.02) {
      close();
      crossings = [];
    }
    crossings.push(at);
  }
  close();
  return { runs, clock: window.heardClock };
}

// The first note heard long enough to time (20 crossings): its pitch in Hz (0 if none) and the
// page's clock when the block it begins in was made. A browser held up for a moment skips the
// sound of that moment (it keeps to the clock), so the note may be a later one than the first.
function firstTone({ runs, clock }) {
  const run = runs.find((r) => r.count >= 20);
  if (!run) return { hz: 0, ms: 0 };
  const block = clock.findLast(([start]) => start <= run.start);
  return { hz: run.hz, ms: block ? block[1] : 0 };
}

// The runs of pitch heard, for a check's message: sample:crossings x Hz.
const runsSaid = ({ runs }) =>
  runs.slice(0, 40).map((r) => `${Math.round(r.start)}:${r.count}x${r.hz.toFixed(1)}`).join(' ');

// The runner's ticks, and the tune's notes in them, of a tone heard in a block made at `ms` on
// the page's clock, in a game that drew its title at the page's tick `titleTick` (the runner
// draws it at its tick 0): a block holds up to about 170 ms of sound, and a tick of margin.
function tuneHeardAt(tune, ms, titleTick) {
  const [from, to] = [tickAt(ms - 250) - titleTick - 1, tickAt(ms) - titleTick + 1];
  return { from, to, notes: tuneBetween(tune, from, to) };
}

// Whether a pitch is the note of `divisor` (within 0.2 %, a tenth of the step between notes).
const isNote = (hz, divisor) => Math.abs(hz - 1193182 / divisor) < (1193182 / divisor) * 0.002;

// Checks that the first note the page played long enough to time (`heard`, from heardRuns) is
// the runner's tune's note at the moment it was made, at its pitch, in a game that drew its
// title at the page's tick `titleTick`.
export function checkFirstTone(label, tune, heard, titleTick) {
  const { hz, ms } = firstTone(heard);
  const { from, to, notes } = tuneHeardAt(tune, ms, titleTick);
  const note = notes.find((d) => isNote(hz, d));
  check(note !== undefined, `${label}: the first tone heard is ${hz.toFixed(2)} Hz, 1193182 / ${note}, the ` +
    `tune's note at that moment (the runner's ticks ${from} to ${to}: ${notes.join(', ')})` +
    (note === undefined ? `; heard: ${runsSaid(heard)}` : ''));
}

// The Content-Type a static server gives each kind of file the page's folder holds.
export const types = { '.html': 'text/html', '.js': 'text/javascript', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json' };

// Serves the files of `dir` on 127.0.0.1 as a plain static server does; `stop()` closes it
// and every connection it holds, as a network that has gone.
export async function serve(dir) {
  const server = http.createServer((req, res) => {
    const name = path.basename(new URL(req.url, 'http://x').pathname);
    const file = path.join(dir, name);
    if (!name || !fs.existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream' });
    res.end(fs.readFileSync(file));
  });
  return listen(server);
}

// Puts an HTTP server on a free port of 127.0.0.1; `stop()` closes it and every connection it
// holds, as a network that has gone.
export async function listen(server) {
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    stop: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}

// Everything the page says on its console, its uncaught errors, and every request that failed
// or was answered with an error.
export function watch(page) {
  const said = [];
  page.on('console', (m) => said.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => said.push(`page error: ${e}`));
  page.on('requestfailed', (r) => said.push(`failed request: ${r.url()}`));
  page.on('response', (r) => { if (r.status() >= 400) said.push(`${r.status()}: ${r.url()}`); });
  return said;
}

// For the page itself (a context's init script): the pixels of an image, decoded by the browser,
// and the page's canvas read back through a copy of the test's own, so the reading leaves the
// page's canvas as it is and makes the browser say nothing about it; and where the picture lies
// on the canvas.
export function pixelReaders() {
  const read = (source, x, y, w, h) => {
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    const cx = c.getContext('2d', { willReadFrequently: true });
    cx.drawImage(source, -x, -y);
    return new Uint32Array(cx.getImageData(0, 0, w, h).data.buffer);
  };
  window.imagePixels = async (blob) => {
    const bitmap = await createImageBitmap(blob);
    return { width: bitmap.width, height: bitmap.height,
      px: read(bitmap, 0, 0, bitmap.width, bitmap.height) };
  };
  window.canvasPixels = (x, y, w, h) => read(document.getElementById('screen'), x, y, w, h);
  // Where a canvas of cw x ch puts the 4:3 picture: the largest that fits, centred.
  window.pictureArea = (cw, ch) => {
    let pw = cw;
    let ph = Math.floor((cw * 240) / 320);
    if (cw * 240 > ch * 320) {
      ph = ch;
      pw = Math.floor((ch * 320) / 240);
    }
    return { pw, ph, x: Math.floor((cw - pw) / 2), y: Math.floor((ch - ph) / 2) };
  };
  // The page's canvas, and where its picture lies on the screen in device pixels (x0, y0).
  window.pictureOnScreen = () => {
    const canvas = document.getElementById('screen');
    const ratio = devicePixelRatio;
    const rect = canvas.getBoundingClientRect();
    const area = window.pictureArea(canvas.width, canvas.height);
    return { canvas, ratio, cw: canvas.width, ch: canvas.height, ...area,
      x0: Math.round(rect.left * ratio) + area.x, y0: Math.round(rect.top * ratio) + area.y };
  };
  // The elements shown over a rectangle of the page (in CSS px), the canvas aside.
  window.elementsOver = (picture) => {
    const canvas = document.getElementById('screen');
    const over = [];
    for (const e of document.querySelectorAll('body *')) {
      if (e === canvas || e.tagName === 'SCRIPT') continue;
      const b = e.getBoundingClientRect();
      if (b.width === 0 || b.height === 0 || getComputedStyle(e).visibility === 'hidden') continue;
      if (b.left < picture.right && b.right > picture.left && b.top < picture.bottom &&
        b.bottom > picture.top) over.push(e.id || e.getAttribute('aria-label') || e.tagName);
    }
    return over;
  };
  // How crisp the canvas shows frame `w` (its 64000 palette indices): whether the canvas has the
  // screen's own pixels (sized), how many frame pixels' centres are not their colour (bad), and
  // whether the bars outside the 4:3 picture are black (bars).
  window.canvasCrisp = (w) => {
    const c = document.getElementById('screen');
    const cw = c.width;
    const ch = c.height;
    const box = c.getBoundingClientRect();
    const sized = Math.abs(cw - box.width * devicePixelRatio) <= 1 &&
      Math.abs(ch - box.height * devicePixelRatio) <= 1;
    const { pw, ph, x: px0, y: py0 } = window.pictureArea(cw, ch);
    const px = canvasPixels(0, 0, cw, ch);
    const pal = HEAPU32.subarray(Module._web_palette() >> 2, (Module._web_palette() >> 2) + 256);
    let bad = 0;
    for (let y = 0; y < 200; ++y)
      for (let x = 0; x < 320; ++x) {
        const ox = px0 + Math.floor(((x + 0.5) * pw) / 320);
        const oy = py0 + Math.floor(((y + 0.5) * ph) / 200);
        if (px[oy * cw + ox] !== pal[w[y * 320 + x]]) ++bad;
      }
    // The bars: the corners outside the picture are black.
    const black = pal[0];
    const bars = (px0 === 0 || px[Math.floor(ch / 2) * cw] === black) &&
      (py0 === 0 || px[Math.floor(cw / 2)] === black);
    return { sized, bad, bars, cw, ch };
  };
}
