// One way to drive the page in each of the three browser engines, so that a check is written
// once: Chromium through playwright-core, Firefox through puppeteer-core over WebDriver BiDi,
// and WebKitGTK's MiniBrowser through its WebDriver, plain W3C WebDriver over HTTP.
//
// launch(engine, build, executable) gives { name, can, pid (the browser's or its driver's
// process, everything the browser runs beneath it), open({ width, height, ratio, touch }),
// close() };
// open gives a page: goto, reload, evaluate(fn, arg), waitFor(fn, arg, ms), press(key),
// click(selector), touch(selector, ms), screenshot() (a PNG of the viewport, in device
// pixels), said() (everything the page said, from the shim and from the driver), downloads(),
// close(). `can` says what an engine's driver does not do, so that a check says so.
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { pixelReaders, watch } from './page_lib.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Put at the top of the test's copy of the page: what the page says on its console and its
// uncaught errors, kept for the test (WebKit's driver has no console channel); the files the
// page offers for download, kept instead of saved; and readers of pixels for the checks.
export const shim = `<script>
(function () {
  window.testSaid = [];
  for (const type of ['log', 'info', 'warn', 'error', 'debug']) {
    const original = console[type];
    console[type] = function (...args) {
      window.testSaid.push(type + ': ' + args.map(String).join(' '));
      return original.apply(console, args);
    };
  }
  addEventListener('error', (e) => window.testSaid.push('page error: ' + e.message));
  addEventListener('unhandledrejection', (e) => window.testSaid.push('page error: ' + e.reason));
  window.testDownloads = [];
  const click = HTMLAnchorElement.prototype.click;
  HTMLAnchorElement.prototype.click = function () {
    if (!this.download || !this.href.startsWith('blob:')) return click.call(this);
    const name = this.download;
    fetch(this.href).then((r) => r.arrayBuffer()).then((b) => {
      let s = '';
      for (const v of new Uint8Array(b)) s += String.fromCharCode(v);
      window.testDownloads.push({ name, base64: btoa(s) });
    });
  };
})();
(${pixelReaders.toString()})();
</script>`;

// The test's copy of the page's folder, its page with the shim.
export function pageCopy(build, dir) {
  fs.mkdirSync(dir, { recursive: true });
  for (const name of fs.readdirSync(path.join(build, 'web')))
    fs.copyFileSync(path.join(build, 'web', name), path.join(dir, name));
  const file = path.join(dir, 'zantor.html');
  fs.writeFileSync(file, fs.readFileSync(file, 'utf8').replace('<head>', `<head>\n${shim}`));
  return dir;
}

function modules(build) {
  return createRequire(path.resolve(build, 'web-test', 'package.json'));
}

// What every engine's page does the same way, given how to evaluate a function in it.
function common(page) {
  page.waitFor = async (fn, arg, ms = 5000) => {
    // The argument goes to the page once (again after the page loads anew); the polls name it.
    const stash = () => page.evaluate((a) => { window.testArg = a; }, arg === undefined ? null : arg)
      .catch(() => {});
    await stash();
    const src = fn.toString();
    const deadline = Date.now() + ms;
    for (;;) {
      const got = await page.evaluate((s) => {
        if (!('testArg' in window)) return 'lost';
        try {
          return !!(0, eval)(`(${s})`)(window.testArg);
        } catch (e) {
          return false;
        }
      }, src).catch(() => false); // the page between two loads
      if (got === true) return true;
      if (got === 'lost') await stash();
      if (Date.now() > deadline) return false;
      await sleep(50);
    }
  };
  page.sleep = sleep;
  page.downloads = () => page.evaluate(() => window.testDownloads || []);
  const native = page.nativeSaid || [];
  page.said = async () => native.concat(await page.evaluate(() => window.testSaid || []));
  return page;
}

async function chromium(build, executablePath) {
  const { chromium: engine } = modules(build)('playwright-core');
  // Launched as a server, so that its process is known (bench/web_engines.mjs counts its CPU).
  const server = await engine.launchServer({ executablePath, headless: true });
  const browser = await engine.connect(server.wsEndpoint());
  return {
    can: { ratio: true, touch: true },
    pid: server.process().pid,
    close: async () => {
      await browser.close();
      await server.close();
    },
    async open({ width, height, ratio = 1, touch = false }) {
      const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: ratio,
        isMobile: touch, hasTouch: touch });
      const p = await context.newPage();
      const cdp = touch ? await context.newCDPSession(p) : null;
      return common({
        nativeSaid: watch(p),
        goto: (url) => p.goto(url),
        reload: () => p.reload(),
        evaluate: (fn, arg) => p.evaluate(fn, arg),
        press: (key) => p.keyboard.press(key),
        click: (selector) => p.click(selector),
        async touch(selector, ms) {
          const b = await p.locator(selector).boundingBox();
          const point = { x: b.x + b.width / 2, y: b.y + b.height / 2 };
          await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
          await sleep(ms);
          await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
        },
        screenshot: () => p.screenshot(),
        close: () => context.close(),
      });
    },
  };
}

async function firefox(build, executablePath) {
  const puppeteer = modules(build)('puppeteer-core');
  const browser = await puppeteer.launch({ browser: 'firefox', executablePath, headless: true,
    // The test's pages play at the first key, as a player's would.
    extraPrefsFirefox: { 'media.autoplay.blocking_policy': 0 } });
  return {
    can: { ratio: true, touch: true },
    pid: browser.process().pid,
    close: () => browser.close(),
    async open({ width, height, ratio = 1, touch = false }) {
      const context = await browser.createBrowserContext();
      const p = await context.newPage();
      await p.setViewport({ width, height, deviceScaleFactor: ratio, hasTouch: touch, isMobile: touch });
      return common({
        nativeSaid: watch(p),
        goto: (url) => p.goto(url),
        reload: () => p.reload(),
        evaluate: (fn, arg) => p.evaluate(fn, arg),
        press: (key) => p.keyboard.press(key === 'Space' ? ' ' : key),
        click: (selector) => p.click(selector),
        async touch(selector, ms) {
          const b = await (await p.$(selector)).boundingBox();
          const t = await p.touchscreen.touchStart(b.x + b.width / 2, b.y + b.height / 2);
          await sleep(ms);
          await t.end();
        },
        screenshot: () => p.screenshot(),
        close: () => context.close(),
      });
    },
  };
}

// W3C WebDriver's codes for the keys that are no character.
const webdriverKeys = {
  Shift: '\uE008', Enter: '\uE007', Escape: '\uE00C', Pause: '\uE00B', Tab: '\uE004',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
  Space: ' ', F8: '\uE038', F9: '\uE039', F10: '\uE03A',
};

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// WebKitGTK: its WebDriver, started here on a port of its own, opens a MiniBrowser (on the X
// server the test gives) for each page, so each page is a fresh browser.
async function webkit(build, driverPath) {
  const miniBrowser = ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
    '/usr/libexec/webkit2gtk-4.1/MiniBrowser'].find((f) => fs.existsSync(f));
  const port = await freePort();
  const driver = spawn(driverPath, [`--port=${port}`], { stdio: 'ignore' });
  const base = `http://127.0.0.1:${port}`;
  async function call(method, where, body) {
    for (let attempt = 0; ; ++attempt) {
      try {
        const r = await fetch(base + where, { method, headers: { 'Content-Type': 'application/json' },
          body: body === undefined ? undefined : JSON.stringify(body) });
        const j = await r.json();
        if (j.value && j.value.error) throw new Error(`${where}: ${j.value.error}: ${j.value.message}`);
        return j.value;
      } catch (e) {
        // The driver takes a moment to listen.
        if (attempt > 100 || !/fetch failed|ECONNREFUSED/.test(String(e.cause || e))) throw e;
        await sleep(50);
      }
    }
  }
  return {
    can: { ratio: false, touch: false },
    pid: driver.pid,
    close: async () => {
      driver.kill();
      await new Promise((resolve) => driver.once('exit', resolve));
    },
    async open({ width, height }) {
      const session = await call('POST', '/session', { capabilities: { alwaysMatch: {
        browserName: 'MiniBrowser',
        'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] } } } });
      const s = `/session/${session.sessionId}`;
      const run = async (fn, arg) => {
        const script = 'const done = arguments[arguments.length - 1];' +
          `Promise.resolve().then(() => (${fn.toString()})(arguments[0]))` +
          '.then((v) => done({ value: v === undefined ? null : v }), (e) => done({ error: String(e) }));';
        const r = await call('POST', `${s}/execute/async`, { script, args: [arg === undefined ? null : arg] });
        if (r && r.error) throw new Error(r.error);
        return r ? r.value : r;
      };
      // The window is the viewport and the browser's own bar above it.
      await call('POST', `${s}/window/rect`, { x: 0, y: 0, width, height });
      await call('POST', `${s}/url`, { url: 'about:blank' });
      const inner = await run(() => [innerWidth, innerHeight]);
      await call('POST', `${s}/window/rect`, { x: 0, y: 0, width: width + (width - inner[0]),
        height: height + (height - inner[1]) });
      const got = await run(() => [innerWidth, innerHeight]);
      if (got[0] !== width || got[1] !== height)
        console.log(`note the MiniBrowser's window is no smaller than its own least size: ` +
          `${got.join(' x ')} for ${width} x ${height}`);
      const keys = (list) => call('POST', `${s}/actions`, { actions: [{ type: 'key', id: 'keyboard',
        actions: list }] });
      const codeOf = (key) => webdriverKeys[key] || key;
      async function element(selector) {
        const e = await call('POST', `${s}/element`, { using: 'css selector', value: selector });
        return `${s}/element/${Object.values(e)[0]}`;
      }
      return common({
        goto: (url) => call('POST', `${s}/url`, { url }),
        reload: () => call('POST', `${s}/refresh`, {}),
        evaluate: run,
        press: (key) => keys([{ type: 'keyDown', value: codeOf(key) }, { type: 'keyUp', value: codeOf(key) }]),
        click: async (selector) => call('POST', `${await element(selector)}/click`, {}),
        // The driver gives no touch: a press of the mouse there instead.
        async touch(selector, ms) {
          const r = await call('GET', `${await element(selector)}/rect`);
          const x = Math.round(r.x + r.width / 2);
          const y = Math.round(r.y + r.height / 2);
          await call('POST', `${s}/actions`, { actions: [{ type: 'pointer', id: 'finger',
            parameters: { pointerType: 'mouse' }, actions: [{ type: 'pointerMove', x, y },
              { type: 'pointerDown', button: 0 }, { type: 'pause', duration: ms },
              { type: 'pointerUp', button: 0 }] }] });
        },
        screenshot: async () => Buffer.from(await call('GET', `${s}/screenshot`), 'base64'),
        close: () => call('DELETE', s),
      });
    },
  };
}

export const engines = ['chromium', 'firefox', 'webkit'];

export async function launch(name, build, executable) {
  const made = await { chromium, firefox, webkit }[name](build, executable);
  return { name, ...made };
}
