// A recorded game watched in the page, as the window's --replay shows one: a key script from a
// file dropped on the page or chosen with "Open recording", from ?replay=URL (this page's own
// server only), or from the page's own address (#game=, the script deflated in base64url,
// which "Copy link" makes from the session with ?record=1). The backend plays it with the
// runner's own player from the start of its script; where it ends the player's keys take over.
// A script chosen while a game runs starts the page again with it (kept for that in the tab's
// sessionStorage). What is not a key script is refused with one line, and the page plays on.
(function () {
  const storageKey = 'zantor-replay';
  const linkLimit = 32 * 1024; // longer than a chat message takes

  function say(text) {
    const notice = document.getElementById('notice');
    if (!notice) return;
    notice.textContent = text;
    notice.hidden = !text;
  }

  function cString(at) {
    let end = at;
    while (HEAPU8[end]) ++end;
    return new TextDecoder().decode(HEAPU8.subarray(at, end));
  }

  // The script's bytes into the backend's buffer: null, or why it is no key script.
  function check(text) {
    const bytes = new TextEncoder().encode(text);
    const at = Module._web_script_buffer(bytes.length);
    HEAPU8.set(bytes, at);
    const error = Module._web_script_check();
    return error ? cString(error) : null;
  }

  function toBase64url(bytes) {
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  function fromBase64url(text) {
    const s = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    return Uint8Array.from(s, (c) => c.charCodeAt(0));
  }
  async function through(bytes, stream) {
    return new Uint8Array(await new Response(new Blob([bytes]).stream().pipeThrough(stream))
      .arrayBuffer());
  }

  // Where the page's replay comes from at load, as text; null for none. A link or a URL that
  // gives no script says so and gives none.
  async function source() {
    const kept = sessionStorage.getItem(storageKey);
    if (kept !== null) {
      sessionStorage.removeItem(storageKey);
      return kept;
    }
    const hash = location.hash.match(/^#game=([A-Za-z0-9_-]*)$/);
    if (location.hash.startsWith('#game=')) {
      try {
        if (!hash) throw new Error('not base64url');
        const bytes = await through(fromBase64url(hash[1]), new DecompressionStream('deflate-raw'));
        return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
      } catch (err) {
        say('This link holds no recorded game: it is cut short or changed.');
        return null;
      }
    }
    const url = new URLSearchParams(location.search).get('replay');
    if (url !== null) {
      try {
        const target = new URL(url, location.href);
        if (target.origin !== location.origin) throw new Error('another site');
        const r = await fetch(target);
        if (!r.ok) throw new Error(r.status);
        return await r.text();
      } catch (err) {
        say(`The recording ${url} could not be read (${err.message}).`);
        return null;
      }
    }
    return null;
  }

  let bytes = null;
  let replaying = false;
  // The backend asks once, as it starts: the script's length, then its bytes.
  zantor.replayLoaded = async () => {
    const text = await source();
    if (text === null) return -1;
    bytes = new TextEncoder().encode(text);
    return bytes.length;
  };
  zantor.replayCopy = (at) => HEAPU8.set(bytes, at);
  zantor.replayStarted = (ok, error) => {
    if (!ok) {
      say(`That is not a key script (${cString(error)}): the game plays as usual.`);
      return;
    }
    replaying = true;
    // The sound opens only at a gesture: until one, the replay waits at its start.
    const waiting = zantor.audio === null;
    zantor.restartClock(waiting);
    say(waiting ? 'A recorded game: press a key or click to watch it.' : 'A recorded game.');
  };
  function release() {
    if (!replaying || zantor.audio === null || !zantor.paused()) return;
    zantor.hold(false);
    say('A recorded game.');
  }
  addEventListener('keydown', release);
  addEventListener('pointerup', release);
  addEventListener('pointerdown', release);

  // A script chosen now: refused with its line, or the page starts again with it.
  function open(text) {
    const error = check(text);
    if (error !== null) {
      say(`That is not a key script (${error}).`);
      return;
    }
    sessionStorage.setItem(storageKey, text);
    location.reload();
  }
  function openFile(file) {
    if (!file) return;
    file.text().then(open, () => say(`${file.name} could not be read.`));
  }

  // "Copy link": the recorded game in the page's address, to send; too long a link says so and
  // offers the file instead.
  zantor.shareLink = async () => {
    const text = zantor.recording();
    if (text === null) return null;
    const packed = toBase64url(await through(new TextEncoder().encode(text),
      new CompressionStream('deflate-raw')));
    const query = new URLSearchParams(location.search);
    query.delete('record');
    query.delete('replay');
    const search = query.toString();
    const link = `${location.origin}${location.pathname}${search ? '?' + search : ''}#game=${packed}`;
    if (link.length > linkLimit) {
      say(`This game is too long for a link (${Math.ceil(link.length / 1024)} KB): ` +
        'here is its file instead.');
      zantor.saveRecording();
      return null;
    }
    history.replaceState(null, '', link);
    try {
      await navigator.clipboard.writeText(link);
      say('The link to this game is copied, and in the address bar.');
    } catch (err) {
      say('The link to this game is in the address bar.');
    }
    return link;
  };

  document.addEventListener('DOMContentLoaded', () => {
    const button = document.getElementById('open');
    const input = document.getElementById('open-file');
    button.addEventListener('click', () => {
      button.blur(); // the keys stay the game's
      input.click();
    });
    input.addEventListener('change', () => openFile(input.files[0]));
    addEventListener('dragover', (e) => e.preventDefault());
    addEventListener('drop', (e) => {
      e.preventDefault();
      openFile(e.dataTransfer && e.dataTransfer.files[0]);
    });
    const share = document.getElementById('share');
    if (zantor.recordWanted()) {
      share.hidden = false;
      share.addEventListener('click', () => {
        share.blur();
        zantor.shareLink();
      });
    }
  });
})();
