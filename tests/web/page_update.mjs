// A returning visitor gets a new build of the page, in a real Chromium, from a server that lets
// the browser keep what it fetched as static hosts do: with only `Last-Modified` (the browser
// then guesses how long a file stays fresh, a tenth of its age), or with
// `Cache-Control: max-age=600`. The visitor opens build 1, which was deployed two days ago;
// build 2 is deployed (the page changed, and its worker written again by the build's own step);
// the first visit after may still show build 1, from the worker's cache, while the new worker
// takes over; the second visit shows build 2, and so does a visit with the server gone.
//
// node page_update.mjs BUILD WORK CHROMIUM SOURCE
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { check, finish, listen, playwright, types, watch } from './page_lib.mjs';

const [build, work, chromiumPath, source] = process.argv.slice(2);
const { chromium } = playwright(build);
const files = ['zantor.html', 'zantor.webmanifest', 'zantor-192.png', 'zantor-512.png',
  'zantor-sw.js'];

// Build 1 is the page as built; build 2 the same page with a mark in its head, and its worker.
function makeBuilds() {
  const builds = [path.join(work, 'build1'), path.join(work, 'build2')];
  for (const dir of builds) {
    fs.mkdirSync(dir, { recursive: true });
    for (const f of files) fs.copyFileSync(path.join(build, 'web', f), path.join(dir, f));
  }
  const page = path.join(builds[1], 'zantor.html');
  const html = fs.readFileSync(page, 'utf8');
  fs.writeFileSync(page, html.replace('<head>', '<head><meta name="zantor-build" content="2">'));
  execFileSync('bash', [path.join(source, 'scripts', 'web_worker.sh'), builds[1]]);
  return builds;
}

// Serves the files of `site` on 127.0.0.1 with the headers of `way`, and answers a request that
// names the copy it holds (If-Modified-Since) with 304 where the file has not changed since.
async function serve(site, way) {
  const server = http.createServer((req, res) => {
    const file = path.join(site, path.basename(new URL(req.url, 'http://x').pathname));
    if (!fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    const modified = new Date(Math.floor(fs.statSync(file).mtimeMs / 1000) * 1000);
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Last-Modified': modified.toUTCString() };
    if (way === 'max-age') headers['Cache-Control'] = 'max-age=600';
    const since = Date.parse(req.headers['if-modified-since'] || '');
    if (!Number.isNaN(since) && modified.getTime() <= since) {
      res.writeHead(304, headers).end();
      return;
    }
    res.writeHead(200, headers);
    res.end(fs.readFileSync(file));
  });
  return listen(server);
}

// Deploys a build into the site: its files, modified `ageSeconds` ago.
function deploy(from, site, ageSeconds) {
  fs.mkdirSync(site, { recursive: true });
  const when = new Date(Date.now() - ageSeconds * 1000);
  for (const f of files) {
    fs.copyFileSync(path.join(from, f), path.join(site, f));
    fs.utimesSync(path.join(site, f), when, when);
  }
}

function cacheOf(dir) {
  return /const cacheName = '([^']+)'/.exec(fs.readFileSync(path.join(dir, 'zantor-sw.js'), 'utf8'))[1];
}

// A visit: the page opened in a new tab of the visitor's browser; the build it shows (1 or 2),
// once the game has started.
async function visit(context, origin, said) {
  const page = await context.newPage();
  page.on('console', (m) => { if (m.type() === 'error') said.push(`error: ${m.text()}`); });
  page.on('pageerror', (e) => said.push(`page error: ${e}`));
  await page.goto(`${origin}/zantor.html`);
  await page.waitForFunction(() => window.Module && Module._web_frame_memory, null,
    { timeout: 10000 });
  const shown = await page.evaluate(() =>
    document.querySelector('meta[name="zantor-build"]') ? 2 : 1);
  return { page, shown };
}

// The worker that keeps `cache` has taken the page over: it alone is active, and its cache the
// only one. Asked every 100 ms until `timeout` ms have passed.
async function takenOver(page, cache, timeout) {
  for (const end = Date.now() + timeout; Date.now() < end;) {
    const done = await page.evaluate(async (name) => {
      const r = await navigator.serviceWorker.getRegistration();
      const names = await caches.keys();
      return !!(r && r.active && !r.installing && !r.waiting && navigator.serviceWorker.controller &&
        names.length === 1 && names[0] === name);
    }, cache);
    if (done) return true;
    await page.waitForTimeout(100);
  }
  return false;
}

const builds = makeBuilds();
const cacheNames = builds.map(cacheOf);
check(cacheNames[0] !== cacheNames[1],
  `build 2's worker keeps a cache of its own (${cacheNames[1]}, not ${cacheNames[0]})`);
const browser = await chromium.launch({ executablePath: chromiumPath, headless: true });
try {
  for (const way of ['last-modified', 'max-age']) {
    const site = path.join(work, `site-${way}`);
    deploy(builds[0], site, 2 * 86400);
    const server = await serve(site, way);
    const context = await browser.newContext();
    const said = [];
    const first = await visit(context, server.origin, said);
    check(first.shown === 1 && await takenOver(first.page, cacheNames[0], 10000),
      `${way}: a first visit shows build 1, and its worker keeps it`);
    await first.page.close();

    deploy(builds[1], site, 0);
    const next = await visit(context, server.origin, said);
    check(await takenOver(next.page, cacheNames[1], 20000),
      `${way}: the first visit after build 2 is deployed (showing build ${next.shown}) brings its worker in`);
    await next.page.close();
    const second = await visit(context, server.origin, said);
    check(second.shown === 2, `${way}: the second visit after the deploy shows build 2 (it showed ${second.shown})`);
    await second.page.close();

    await server.stop();
    const offline = await visit(context, server.origin, said).catch(() => ({ shown: 0 }));
    check(offline.shown === 2, `${way}: with the server gone, a visit shows build 2 (it showed ${offline.shown})`);
    check(said.length === 0, `${way}: no errors on the console${said.length ? ': ' + said.join('; ') : ''}`);
    await context.close();
  }
} finally {
  await browser.close();
}
finish();
