// The instruments' table reaches the page: ?NAME=1 for each instrument attaches it, and the end
// of the game offers each file for download, named by the date and time and the instrument.
// A game played with all of them: the runner replaying the page's recording gives the frames
// of the page's trace, the sound log has the speaker writes of the step log, and the step log
// has a line for each step, the pictures shown, and the pause and resume of the Pause key.
//
// node page_instruments.mjs BUILD WORK CHROMIUM
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { check, finish, playwright, seed, serve, watch } from './page_lib.mjs';

const [build, work, chromiumPath] = process.argv.slice(2);
const { chromium } = playwright(build);
const browser = await chromium.launch({ executablePath: chromiumPath, headless: true });
const server = await serve(path.join(build, 'web'));

// The page's instruments, as the window's --help names them from the same table.
const help = execFileSync(path.join(build, 'zantor'), ['--help']).toString();
const names = [...help.matchAll(/^ {2}ZANTOR_([A-Z_]+)=FILE /gm)]
  .map((m) => m[1].toLowerCase().replace(/_/g, '-'));
const suffixes = { record: '.keys', trace: '-trace.jsonl', sound: '-sound.jsonl',
  'step-log': '-steps.txt' };
for (const name of Object.keys(suffixes))
  check(names.includes(name), `the window's --help names ${name}, which the page has too`);

try {
  const label = 'instruments';
  const context = await browser.newContext({ acceptDownloads: true,
    viewport: { width: 640, height: 480 } });
  const page = await context.newPage();
  const said = watch(page);
  const files = {};
  const saved = [];
  page.on('download', (d) => saved.push(d));
  const query = names.map((n) => `${n}=1`).join('&');
  await page.goto(`${server.origin}/zantor.html?time=${seed}&${query}`);
  await page.waitForFunction(() => window.zantor && zantor.firstFrameMs >= 0);
  const keys = async (...list) => {
    for (const key of list) {
      await page.keyboard.press(key);
      await page.waitForTimeout(250);
    }
  };
  await keys('Enter', 'Enter', 'ArrowRight', 'Pause');
  await page.waitForTimeout(300);
  await keys('Pause', 'ArrowLeft', 'ArrowLeft', 'Escape');
  await page.waitForFunction(() => zantor.ended);
  for (let i = 0; i < 50 && saved.length < Object.keys(suffixes).length; ++i)
    await page.waitForTimeout(100);
  for (const d of saved) {
    const name = d.suggestedFilename();
    const found = Object.entries(suffixes).find(([, s]) => name.endsWith(s) &&
      new RegExp(`^zantor-\\d{4}(-\\d\\d){5}${s.replace('.', '\\.')}$`).test(name));
    check(found, `${label}: the end of the game offers ${name}`);
    if (!found) continue;
    const file = path.join(work, `page${found[1]}`);
    await d.saveAs(file);
    files[found[0]] = fs.readFileSync(file, 'utf8');
  }
  for (const name of Object.keys(suffixes))
    check(files[name] && files[name].length > 0, `${label}: ?${name}=1 gave its file`);
  if (files.record && files.trace && files.sound) {
    const trace = path.join(work, 'replayed-trace.jsonl');
    const sound = path.join(work, 'replayed-sound.jsonl');
    const out = execFileSync(path.join(build, 'zantor-headless'), ['--dir', path.join(build, 'run'),
      '--keys', path.join(work, 'page.keys'), '--trace', trace, '--sound', sound]).toString();
    check(/ended: quit at tick/.test(out), `${label}: the runner's replay ends with the Esc`);
    // The same frames in the same order. Their ticks may differ where the page's machine was
    // still busy as a tick began (its start, before it first waits), which a recording made at
    // the program's polls cannot say; the tune, played by the ticks, may then be a tick apart.
    const untimed = (text) => text.replace(/"tick":\d+,/g, '');
    check(untimed(fs.readFileSync(trace, 'utf8')) === untimed(files.trace),
      `${label}: the page's trace has the runner's frames for its recording`);
    if (files['step-log']) {
      const steps = files['step-log'].split('\n');
      const count = (word) => steps.filter((l) => l.startsWith(`${word} `)).length;
      const traced = files.trace.trim().split('\n').length;
      check(/^start \d+$/.test(steps[0]), `${label}: the step log starts with its clock`);
      check(count('copy') === traced, `${label}: the step log has ${count('copy')} steps, the trace ${traced}`);
      check(count('show') > 0, `${label}: the step log has the pictures shown (${count('show')})`);
      // The sound log has every write the step log has, in order.
      const logged = files.sound.trim().split('\n').map((l) => JSON.parse(l))
        .map((e) => `${e.on ? 1 : 0} ${e.divisor}`).join(',');
      const stepped = steps.filter((l) => l.startsWith('sound '))
        .map((l) => l.split(' ').slice(4).join(' ')).join(',');
      check(logged === stepped && logged.length > 0,
        `${label}: the sound log has the step log's speaker writes (${logged} | ${stepped})`);
      check(count('pause') === 1 && count('resume') === 1,
        `${label}: the step log has the pause and the resume (${count('pause')}, ${count('resume')})`);
    }
  }
  check(said.length === 0, `${label}: nothing on the console${said.length ? ': ' + said.join('; ') : ''}`);
  await context.close();
} finally {
  await browser.close();
  await server.stop();
}
finish();
