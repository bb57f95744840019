// The page against the minimal page (web_minimal.html) in one browser engine: the CPU share of
// all the browser's processes while a game plays on EASY, beside the minimal page with its tone
// sounding and the minimal page without its pictures (what is left of it when nothing is shown:
// the difference is what the browser's showing 18.2 pictures a second costs), ROUNDS of each,
// alternating, each in a fresh browser driven as the page's tests drive it
// (tests/web/engines.mjs). With WEBGL "webgl", the minimal page showing its pictures through
// WebGL too, in the same rounds. Prints each round on stderr and "NAME VALUE" lines.
// node web_engines.mjs BUILD ENGINE EXECUTABLE SECONDS SEED ROUNDS [WEBGL]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launch } from '../tests/web/engines.mjs';
import { serve } from '../tests/web/page_lib.mjs';
import { treeTicks } from './web_ticks.mjs';

const [build, engine, executable, seconds, seed, rounds, webgl] = process.argv.slice(2);
// The page's folder and the minimal page beside it, served as a static server does.
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zantor-bench-'));
for (const name of fs.readdirSync(path.join(build, 'web')))
  fs.copyFileSync(path.join(build, 'web', name), path.join(dir, name));
fs.copyFileSync(new URL('web_minimal.html', import.meta.url), path.join(dir, 'web_minimal.html'));
const server = await serve(dir);

const hz = 100; // USER_HZ on Linux
// kind: 'page', 'minimal', 'bare' (the minimal page putting nothing on its canvas) or 'webgl'
// (the minimal page through WebGL).
async function measure(kind) {
  const game = kind === 'page';
  const browser = await launch(engine, build, executable);
  const page = await browser.open({ width: 960, height: 720 });
  if (game) {
    await page.goto(`${server.origin}/zantor.html?time=${seed}`);
    await page.waitFor(() => window.zantor && zantor.firstFrameMs >= 0, null, 15000);
  } else {
    const query = { minimal: '', bare: '?pictures=0', webgl: '?gl=1' }[kind];
    await page.goto(`${server.origin}/web_minimal.html${query}`);
  }
  await page.press('Enter');
  await page.press('Enter');
  await page.sleep(1000);
  if (kind === 'webgl' && !(await page.evaluate(() => window.webgl)))
    console.error(`${engine} offers no WebGL: the minimal page showed its pictures on a 2D canvas`);
  const count = game ? () => zantor.copies : () => window.steps;
  const c0 = treeTicks(browser.pid);
  const t0 = performance.now();
  const s0 = await page.evaluate(count);
  await page.sleep(Number(seconds) * 1000);
  const c1 = treeTicks(browser.pid);
  const t1 = performance.now();
  const s1 = await page.evaluate(count);
  await page.close();
  await browser.close();
  const wall = (t1 - t0) / 1000;
  return [(100 * (c1 - c0)) / hz / wall, (s1 - s0) / wall];
}

const game = [];
const plain = [];
const bare = [];
const gl = [];
const ratios = [];
for (let r = 0; r < Number(rounds); ++r) {
  const [g, gs] = await measure('page');
  const [m, ms] = await measure('minimal');
  const [b] = await measure('bare');
  const [w] = webgl === 'webgl' ? await measure('webgl') : [0];
  game.push(g);
  plain.push(m);
  bare.push(b);
  gl.push(w);
  ratios.push(g / m);
  console.error(`${engine} round ${r + 1}: page ${g.toFixed(2)} % (${gs.toFixed(2)} steps/s), ` +
    `minimal page ${m.toFixed(2)} % (${ms.toFixed(2)} steps/s), without its pictures ` +
    `${b.toFixed(2)} %${webgl === 'webgl' ? `, through WebGL ${w.toFixed(2)} %` : ''}, ` +
    `ratio ${(g / m).toFixed(2)}`);
}
await server.stop();
fs.rmSync(dir, { recursive: true });
const mean = (a) => a.reduce((x, y) => x + y, 0) / a.length;
console.log(`cpu_percent ${mean(game).toFixed(2)}`);
console.log(`minimal_cpu_percent ${mean(plain).toFixed(2)}`);
console.log(`bare_cpu_percent ${mean(bare).toFixed(2)}`);
if (webgl === 'webgl') console.log(`webgl_cpu_percent ${mean(gl).toFixed(2)}`);
console.log(`cpu_ratio ${(mean(game) / mean(plain)).toFixed(2)}`);
console.log(`round_ratios ${ratios.map((x) => x.toFixed(2)).join(' ')}`);
