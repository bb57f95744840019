// The page in Chromium: its time to the first frame over several loads, and the CPU share of
// all the browser's processes while a game plays, beside the same for a minimal page that only
// puts a picture on a canvas 18.2 times a second with a tone sounding (web_minimal.html),
// ROUNDS of each, alternating. Prints "NAME VALUE" lines.
// node web_page.mjs BUILD CHROMIUM SECONDS SEED LOADS ROUNDS
import { createRequire } from 'node:module';
import path from 'node:path';
import { treeTicks } from './web_ticks.mjs';

const [build, chromiumPath, seconds, seed, loads, rounds] = process.argv.slice(2);
const require = createRequire(path.join(build, 'web-test', 'package.json'));
const { chromium } = require('playwright-core');
const url = `file://${path.join(build, 'web', 'zantor.html')}?time=${seed}`;
const minimal = `file://${path.join(path.dirname(new URL(import.meta.url).pathname), 'web_minimal.html')}`;

// A fresh headless Chromium for each measurement, so no run inherits another's caches or
// threads.
async function fresh() {
  const server = await chromium.launchServer({ executablePath: chromiumPath, headless: true });
  const browser = await chromium.connect(server.wsEndpoint());
  return { server, browser, pid: server.process().pid };
}

const { server, browser } = await fresh();
const firsts = [];
for (let i = 0; i < Number(loads); ++i) {
  const page = await browser.newPage({ viewport: { width: 960, height: 720 } });
  await page.goto(url);
  await page.waitForFunction(() => window.zantor && zantor.firstFrameMs >= 0);
  firsts.push(await page.evaluate(() => zantor.firstFrameMs));
  await page.close();
}
firsts.sort((a, b) => a - b);
console.log(`first_frame_ms ${firsts[Math.floor(firsts.length / 2)].toFixed(0)}`);
await browser.close();
await server.close();

// The CPU share of all of Chromium's processes over `seconds` of play: the game on EASY, or
// the minimal page with its tone sounding. Returns [percent, steps per second].
const hz = 100; // USER_HZ on Linux
async function measure(game) {
  const { server, browser, pid } = await fresh();
  const page = await browser.newPage({ viewport: { width: 960, height: 720 } });
  if (game) {
    await page.goto(url);
    await page.waitForFunction(() => window.zantor && zantor.firstFrameMs >= 0);
  } else {
    await page.goto(minimal);
  }
  await page.keyboard.press('Enter');
  await page.keyboard.press('Enter');
  await page.waitForTimeout(1000);
  const count = game ? () => zantor.copies : () => window.steps;
  const c0 = treeTicks(pid);
  const t0 = performance.now();
  const s0 = await page.evaluate(count);
  await page.waitForTimeout(Number(seconds) * 1000);
  const c1 = treeTicks(pid);
  const t1 = performance.now();
  const s1 = await page.evaluate(count);
  await browser.close();
  await server.close();
  const wall = (t1 - t0) / 1000;
  return [(100 * (c1 - c0)) / hz / wall, (s1 - s0) / wall];
}

// Alternating, so a change in the machine's load falls on both alike.
const game = [];
const plain = [];
let steps = 0;
for (let r = 0; r < Number(rounds); ++r) {
  const [g, s] = await measure(true);
  const [m] = await measure(false);
  game.push(g);
  plain.push(m);
  steps += s;
  console.error(`round ${r + 1}: page ${g.toFixed(2)} %, minimal page ${m.toFixed(2)} %`);
}
const mean = (a) => a.reduce((x, y) => x + y, 0) / a.length;
console.log(`cpu_percent ${mean(game).toFixed(2)}`);
console.log(`minimal_cpu_percent ${mean(plain).toFixed(2)}`);
console.log(`cpu_ratio ${(mean(game) / mean(plain)).toFixed(2)}`);
console.log(`steps_per_second ${(steps / game.length).toFixed(2)}`);
