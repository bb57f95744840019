// The page around the game: its clock (which stops while the machine is paused), the keys on
// their way to the keyboard buffer, the canvas, the gamepad, the pause and the audio context.
// The backend (web_backend.cpp) asks this object for all of them.
var zantor = (function () {
  const z = {
    keys: [], // the names of the keys not yet taken by the game ("Enter", "a")
    resized: true,
    canvasWidth: 0,
    canvasHeight: 0,
    copies: 0, // block copies into the frame memory: the game's steps
    lastCopyTick: -1,
    firstFrameMs: -1, // performance.now() at the first picture drawn
    ended: false,
    endStatus: -1,
    audio: null,
  };
  let wake = null;
  let userPaused = false;
  let held = false; // a replay waiting for the player's first gesture (replay.js)
  let hidden = document.visibilityState === 'hidden';
  const startMs = performance.now();
  z.startMs = startMs; // the machine clock's zero, for the step log
  let pausedAt = hidden ? startMs : 0;
  let pausedTotal = 0;
  let audioUnlocked = false;
  let canvas = null;
  let context = null;

  z.paused = () => userPaused || hidden || held;
  z.elapsed = () => (z.paused() ? pausedAt : performance.now()) - startMs - pausedTotal;

  let wakeTimer = 0;
  function wakeGame() {
    const w = wake;
    wake = null;
    // A sleep woken early leaves no timer behind to cut the next one short.
    clearTimeout(wakeTimer);
    if (w) w();
  }

  z.sleep = (untilMs) =>
    new Promise((resolve) => {
      wake = resolve;
      // Timers count whole milliseconds: rounded up, so the game never wakes just short of
      // its deadline only to sleep again.
      if (untilMs >= 0)
        wakeTimer = setTimeout(wakeGame, Math.max(0, Math.ceil(untilMs - z.elapsed())));
    });

  z.takeKey = () => (z.keys.length ? z.keys.shift() : null);

  // ---- Pause -------------------------------------------------------------------------------

  function setPaused(user, tabHidden, hold = held) {
    const was = z.paused();
    userPaused = user;
    hidden = tabHidden;
    held = hold;
    const now = z.paused();
    if (now === was) return;
    if (now) pausedAt = performance.now();
    else pausedTotal += performance.now() - pausedAt;
    document.title = now ? 'ZANTOR (paused)' : 'ZANTOR';
    if (now) z.say('paused');
    lookForPads();
    if (z.audio && audioUnlocked) {
      if (now) z.audio.suspend();
      else z.audio.resume();
    }
    wakeGame();
  }
  // A message for the fullscreen picture (the volume, "muted", "paused"), which the backend
  // draws in the black bars for as long as the title shows the volume.
  let notice = '';
  let noticeTimer = 0;
  z.say = (text) => {
    notice = text;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(() => {
      notice = '';
      wakeGame();
    }, 1500);
    wakeGame();
  };
  z.notice = () => (document.fullscreenElement ? notice : '');
  // A replay starts its clock at nought, held (as paused) until `hold` is taken away.
  z.restartClock = (hold) => {
    const now = performance.now();
    pausedTotal = now - startMs;
    if (z.paused()) pausedAt = now;
    setPaused(userPaused, hidden, hold);
  };
  z.hold = (on) => setPaused(userPaused, hidden, on);
  z.togglePause = () => {
    if (!z.ended) setPaused(!userPaused, hidden);
  };
  document.addEventListener('visibilitychange', () =>
    setPaused(userPaused, document.visibilityState === 'hidden'));

  // ---- Keys --------------------------------------------------------------------------------

  // The keys that give no character, by the names of the PC's keys that the backend maps to
  // their codes (platform/input/pc_keys.h): [name, the game uses it].
  const special = {
    Enter: ['Enter', true], NumpadEnter: ['Enter', true], Escape: ['Esc', true],
    ArrowUp: ['Up', true], ArrowDown: ['Down', true], ArrowLeft: ['Left', true],
    ArrowRight: ['Right', true], Backspace: ['Backspace', false], Tab: ['Tab', false],
    Home: ['Home', false], End: ['End', false], PageUp: ['PgUp', false],
    PageDown: ['PgDn', false], Insert: ['Ins', false], Delete: ['Del', false],
    F1: ['F1', false], F2: ['F2', false], F3: ['F3', false], F4: ['F4', false],
    F5: ['F5', false], F6: ['F6', false], F7: ['F7', false], F8: ['F8', false],
    F9: ['F9', false], F10: ['F10', false],
  };
  // Characters the game reads: the answers to its prompt, and the capitals whose codes are
  // those of the arrow keys.
  const usedCharacters = 'YyNnHKMP';

  function keyOf(e) {
    // Arrows, Enter and Esc by their place on the keyboard; the keypad's arrows (Num Lock
    // off) by what they mean.
    const s = special[e.code] || (e.code.startsWith('Numpad') && special[e.key]);
    if (s) return { name: s[0], used: s[1] };
    if (e.key.length === 1 && !e.ctrlKey && !e.metaKey && !e.altKey) {
      const c = e.key.charCodeAt(0);
      if (c >= 32 && c < 127) return { name: e.key, used: usedCharacters.includes(e.key) };
    }
    return null;
  }

  // Browsers let a page sound only from a user's gesture: the sound is opened at the first one
  // (a key, a click, or a touch as it ends), never before, so no refusal is logged.
  function unlockAudio() {
    if (audioUnlocked || z.ended || !z.openSound) return;
    if (navigator.userActivation && !navigator.userActivation.isActive) return;
    audioUnlocked = true;
    z.openSound();
    if (z.audio && z.paused()) z.audio.suspend();
  }

  // A key the game may read, into the keyboard buffer (unless paused or ended).
  function enterKey(k) {
    if (z.paused() || z.ended) return;
    // Repeats come at the system's pace and go in like presses, as on the PC.
    z.keys.push(k.name);
    wakeGame();
  }

  // A key by its name, from the touch controls: the keyboard's path, as the keyboard's key.
  const named = {
    Up: ['ArrowUp', 'ArrowUp'], Down: ['ArrowDown', 'ArrowDown'], Left: ['ArrowLeft', 'ArrowLeft'],
    Right: ['ArrowRight', 'ArrowRight'], Enter: ['Enter', 'Enter'], Esc: ['Escape', 'Escape'],
    Y: ['KeyY', 'y'], N: ['KeyN', 'n'],
  };
  z.pressKey = (name) => {
    const [code, key] = named[name];
    enterKey(keyOf({ code, key, ctrlKey: false, metaKey: false, altKey: false }));
  };

  // ---- Screenshots -------------------------------------------------------------------------

  // PrintScreen downloads the screen as the window saves it: the true 320 x 200 pixels and a
  // 1600 x 1200 copy in which every pixel is exactly 5 x 6, named by the date and time. The
  // browser's own PNG encoder writes them, in full colour: it has no palettes and no place for
  // the pixels' shape, which the window's files record.
  function twoDigits(n) {
    return String(n).padStart(2, '0');
  }
  function savePicture(name, sx, sy) {
    const at = Module._web_frame_memory();
    const memory = HEAPU8.subarray(at, at + zantorPc.width * zantorPc.height);
    const palette = HEAPU32.subarray(Module._web_palette() >> 2, (Module._web_palette() >> 2) + 256);
    const c = document.createElement('canvas');
    c.width = zantorPc.width * sx;
    c.height = zantorPc.height * sy;
    const cx = c.getContext('2d');
    const image = cx.createImageData(c.width, c.height);
    const out = new Uint32Array(image.data.buffer);
    for (let y = 0; y < c.height; ++y) {
      const row = memory.subarray(Math.floor(y / sy) * zantorPc.width);
      for (let x = 0; x < c.width; ++x) out[y * c.width + x] = palette[row[Math.floor(x / sx)]];
    }
    cx.putImageData(image, 0, 0);
    c.toBlob((blob) => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, 'image/png');
  }
  z.screenshot = () => {
    if (z.ended || !Module._web_frame_memory) return;
    const d = new Date();
    const stamp = `zantor-${d.getFullYear()}-${twoDigits(d.getMonth() + 1)}-` +
      `${twoDigits(d.getDate())}-${twoDigits(d.getHours())}-${twoDigits(d.getMinutes())}-` +
      `${twoDigits(d.getSeconds())}`;
    savePicture(`${stamp}.png`, 1, 1);
    savePicture(`${stamp}-1600x1200.png`, 5, 6);
  };
  // Some systems give the page only the key's release; a press and its release save once.
  let printDown = false;
  window.addEventListener('keyup', (e) => {
    if (e.code !== 'PrintScreen' || zantorSettings.bound(e)) return;
    e.preventDefault();
    if (!printDown) z.screenshot();
    printDown = false;
  });

  // A key the player bound in the settings (settings.js), as the key it stands for: the game
  // gets exactly that key's name, so a recording holds the same keys whichever was pressed.
  const boundKeys = {
    key_left: 'Left', key_right: 'Right', key_up: 'Up', key_down: 'Down', key_enter: 'Enter',
    key_esc: 'Esc',
  };
  function boundKey(binding, e) {
    e.preventDefault();
    if (boundKeys[binding]) {
      unlockAudio();
      enterKey({ name: boundKeys[binding], used: true });
    } else if (binding === 'key_pause') {
      if (!e.repeat) z.togglePause();
    } else if (binding === 'key_fullscreen') {
      if (!e.repeat) toggleFullscreen();
    } else if (binding === 'key_screenshot') {
      if (!e.repeat) z.screenshot();
    } else {
      zantorSettings.soundKey(binding, e.repeat);
    }
  }

  window.addEventListener('keydown', (e) => {
    const binding = zantorSettings.bound(e);
    if (binding && !e.ctrlKey && !e.metaKey) return boundKey(binding, e);
    if (zantorSettings.key(e)) return; // the volume's keys (settings.js)
    if (e.code === 'PrintScreen') {
      e.preventDefault();
      if (!e.repeat && !printDown) z.screenshot();
      printDown = true;
      return;
    }
    if (e.code === 'Pause') {
      e.preventDefault();
      if (!e.repeat) z.togglePause();
      return;
    }
    if (e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter')) {
      e.preventDefault();
      if (!e.repeat) toggleFullscreen();
      return;
    }
    if (e.ctrlKey || e.metaKey) return; // the browser's shortcuts
    unlockAudio();
    const k = keyOf(e);
    if (!k) return;
    if (k.used) e.preventDefault();
    enterKey(k);
  });
  // A click lets the page sound as it goes down; a touch only as it ends.
  window.addEventListener('pointerdown', unlockAudio);
  window.addEventListener('pointerup', unlockAudio);

  // ---- Gamepad -----------------------------------------------------------------------------

  // The standard mapping's buttons, in the backend's order: up, down, left, right, A, Start,
  // B, Back, Y, Guide.
  const padButtons = [12, 13, 14, 15, 0, 9, 1, 8, 3, 16];
  // The pads are read only while one is connected. The browser polls for pads for as long as
  // the page listens for one, so it listens only where a player would pick one up: while the
  // game waits for a key (the menus, the prompt) or is paused, and while one is connected.
  let padsConnected = 0;
  let padListening = false;
  let waitingForKey = false;
  function padConnected() {
    ++padsConnected;
    wakeGame();
  }
  function padDisconnected() {
    padsConnected = Math.max(0, padsConnected - 1);
    lookForPads();
  }
  function lookForPads() {
    const want = padsConnected > 0 || waitingForKey || z.paused();
    if (want === padListening) return;
    padListening = want;
    const listen = want ? window.addEventListener : window.removeEventListener;
    listen('gamepadconnected', padConnected);
    listen('gamepaddisconnected', padDisconnected);
  }
  z.waitingForKey = (waiting) => {
    waitingForKey = waiting;
    lookForPads();
  };
  z.pad = (xPtr, yPtr) => {
    if (!padsConnected) return -1;
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    let pad = null;
    for (const p of pads || []) {
      if (p && p.connected !== false) {
        pad = p;
        break;
      }
    }
    if (!pad) return -1;
    let bits = 0;
    padButtons.forEach((index, bit) => {
      const b = pad.buttons[index];
      if (b && (b.pressed || b.value > 0.5)) bits |= 1 << bit;
    });
    const axis = (i) => {
      const v = pad.axes[i] || 0;
      return Math.max(-32768, Math.min(32767, Math.round(v * 32767)));
    };
    HEAP32[xPtr >> 2] = axis(0);
    HEAP32[yPtr >> 2] = axis(1);
    return bits;
  };

  // ---- Picture -----------------------------------------------------------------------------

  function measure(entry) {
    // The exact device pixels where the browser gives them; where they disagree with the CSS
    // size times the ratio (a zoom the browser emulates), the ratio wins.
    const r = canvas.getBoundingClientRect();
    let w = Math.round(r.width * devicePixelRatio);
    let h = Math.round(r.height * devicePixelRatio);
    const box = entry && entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
    if (box && Math.abs(box.inlineSize - w) <= 1 && Math.abs(box.blockSize - h) <= 1) {
      w = box.inlineSize;
      h = box.blockSize;
    }
    if (w === z.canvasWidth && h === z.canvasHeight) return;
    z.canvasWidth = canvas.width = w;
    z.canvasHeight = canvas.height = h;
    z.resized = true;
    wakeGame();
  }

  z.present = (pixels, w, h, x, y, rw, rh) => {
    if (w !== canvas.width || h !== canvas.height || rw <= 0 || rh <= 0) return;
    const data = new Uint8ClampedArray(HEAPU8.buffer, pixels, w * h * 4);
    context.putImageData(new ImageData(data, w, h), 0, 0, x, y, rw, rh);
    if (z.firstFrameMs < 0) z.firstFrameMs = performance.now();
  };

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
  }

  z.frameCopied = (tick) => {
    z.copies++;
    z.lastCopyTick = tick;
  };

  // ?NAME=1 attaches the instrument NAME (the backend's table: ?record=1 the session as a key
  // script for the headless runner, ?trace=1, ?sound=1, ?step-log=1): its file is offered for
  // download by a button and when the game ends, named by the date and time as the
  // screenshots are.
  z.wanted = (name) => new URLSearchParams(location.search).get(name) === '1';
  function cString(at) {
    let end = at;
    while (HEAPU8[end]) ++end;
    return new TextDecoder().decode(HEAPU8.subarray(at, end));
  }
  // The instruments' files so far: [{ suffix, text }].
  z.outputs = () => {
    const files = [];
    for (let i = 0; Module._web_output_suffix && Module._web_output_suffix(i); ++i) {
      const text = Module._web_output_text(i);
      if (text) files.push({ suffix: cString(Module._web_output_suffix(i)), text: cString(text) });
    }
    return files;
  };
  // The session recorder's key script so far (?record=1), or null.
  z.recordWanted = () => z.wanted('record');
  z.recording = () => {
    const file = z.outputs().find((f) => f.suffix === '.keys');
    return file ? file.text : null;
  };
  // Offers the instruments' files for download, or only those `only` keeps.
  z.saveOutputs = (only = () => true) => {
    const d = new Date();
    const stamp = `zantor-${d.getFullYear()}-${twoDigits(d.getMonth() + 1)}-` +
      `${twoDigits(d.getDate())}-${twoDigits(d.getHours())}-${twoDigits(d.getMinutes())}-` +
      `${twoDigits(d.getSeconds())}`;
    for (const file of z.outputs().filter(only)) {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([file.text], { type: 'text/plain' }));
      link.download = stamp + file.suffix;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }
  };
  z.saveRecording = () => z.saveOutputs((f) => f.suffix === '.keys');

  z.fixedTime = () => {
    const t = new URLSearchParams(location.search).get('time');
    return t !== null && /^\d+$/.test(t) ? Number(t) : -1;
  };

  // ---- Start and end -----------------------------------------------------------------------

  z.started = () => {
    canvas = document.getElementById('screen');
    // A low-latency canvas reaches the screen without a full trip through the page's
    // compositor: the picture shows sooner, and each step costs the browser about half.
    context = canvas.getContext('2d', { alpha: false, desynchronized: true });
    try {
      new ResizeObserver((entries) => measure(entries[0])).observe(canvas, {
        box: 'device-pixel-content-box',
      });
    } catch (err) {
      new ResizeObserver(() => measure(null)).observe(canvas);
    }
    measure(null);
    const button = document.getElementById('fullscreen');
    if (button && !document.fullscreenEnabled) button.hidden = true;
    if (button)
      button.addEventListener('click', () => {
        button.blur(); // the keys stay the game's
        toggleFullscreen();
      });
    const save = document.getElementById('record');
    if (save && Module._web_output_suffix(0)) {
      save.hidden = false;
      save.addEventListener('click', () => {
        save.blur(); // the keys stay the game's
        z.saveOutputs();
      });
    }
    document.title = z.paused() ? 'ZANTOR (paused)' : 'ZANTOR';
  };

  z.end = (status) => {
    z.ended = true;
    z.endStatus = status;
    userPaused = false;
    // Let the last change (normally the silence that ends the music) play, then close.
    if (z.audio) setTimeout(() => z.audio.close(), 150);
    document.title = 'ZANTOR';
    const box = document.getElementById('ended');
    if (box) box.hidden = false;
    z.saveOutputs();
    const again = document.getElementById('again');
    if (again) {
      again.addEventListener('click', () => location.reload());
      again.focus();
    }
    return new Promise(() => {}); // the program never runs again
  };

  return z;
})();
