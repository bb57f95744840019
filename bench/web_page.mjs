// The page in Chromium: its time to the first frame over several loads, and the CPU share of
// all the browser's processes while a game plays. Prints "NAME VALUE" lines.
// node web_page.mjs BUILD CHROMIUM SECONDS SEED LOADS
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';

const [build, chromiumPath, seconds, seed, loads] = process.argv.slice(2);
const require = createRequire(path.join(build, 'web-test', 'package.json'));
const { chromium } = require('playwright-core');
const url = `file://${path.join(build, 'web', 'zantor.html')}?time=${seed}`;

// User + system clock ticks of a process and everything under it.
function treeTicks(pid) {
  const children = new Map();
  const ticks = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue;
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const parent = Number(fields[1]);
    ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(entry));
  }
  let sum = 0;
  const todo = [pid];
  while (todo.length) {
    const p = todo.pop();
    sum += ticks.get(p) || 0;
    todo.push(...(children.get(p) || []));
  }
  return sum;
}

const server = await chromium.launchServer({ executablePath: chromiumPath, headless: true });
const pid = server.process().pid;
const browser = await chromium.connect(server.wsEndpoint());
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

const page = await browser.newPage({ viewport: { width: 960, height: 720 } });
await page.goto(url);
await page.waitForFunction(() => window.zantor && zantor.firstFrameMs >= 0);
await page.keyboard.press('Enter');
await page.keyboard.press('Enter');
await page.waitForTimeout(500);
const hz = 100; // USER_HZ on Linux
const c0 = treeTicks(pid);
const t0 = performance.now();
const s0 = await page.evaluate(() => zantor.copies);
await page.waitForTimeout(Number(seconds) * 1000);
const c1 = treeTicks(pid);
const t1 = performance.now();
const s1 = await page.evaluate(() => zantor.copies);
console.log(`cpu_percent ${((100 * (c1 - c0)) / hz / ((t1 - t0) / 1000)).toFixed(2)}`);
console.log(`steps_per_second ${((s1 - s0) / ((t1 - t0) / 1000)).toFixed(2)}`);
await browser.close();
await server.close();
