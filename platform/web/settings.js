// The page's volume and mute, on the keys the window uses (F8 mutes and unmutes, F9 and F10
// turn the sound down and up by a tenth), kept in the browser's localStorage from one visit to
// the next. The game never sees these keys. The sound is scaled, never clipped, and reaches a
// new level in a 5 ms ramp, so that a change never clicks.
var zantorSettings = (function () {
  const storageKey = 'zantor.settings';
  const s = { volume: 100, muted: false };
  let applied = -1; // the gain the samples were last scaled by
  let titleTimer = null;

  try {
    const saved = JSON.parse(localStorage.getItem(storageKey) || '{}');
    if (Number.isInteger(saved.volume) && saved.volume >= 0 && saved.volume <= 100)
      s.volume = saved.volume;
    if (typeof saved.muted === 'boolean') s.muted = saved.muted;
  } catch (err) {
    console.warn('zantor: the saved settings cannot be read and are ignored:', err.message);
  }

  function save() {
    try {
      localStorage.setItem(storageKey, JSON.stringify({ volume: s.volume, muted: s.muted }));
    } catch (err) {
      // A page with no storage (private browsing, file:// in some browsers) forgets them.
    }
  }

  // The title says the volume for a moment and goes back to what the page shows.
  function showVolume() {
    document.title = s.muted ? 'ZANTOR (muted)' : 'ZANTOR (volume ' + s.volume + ' %)';
    if (typeof zantor === 'object') zantor.say(s.muted ? 'muted' : 'volume ' + s.volume + ' %');
    clearTimeout(titleTimer);
    titleTimer = setTimeout(() => {
      titleTimer = null;
      const z = typeof zantor === 'object' ? zantor : null;
      document.title = z && !z.ended && z.paused() ? 'ZANTOR (paused)' : 'ZANTOR';
    }, 1500);
  }

  s.gain = () => (s.muted ? 0 : s.volume / 100);

  // Scales a block of samples in place.
  s.scale = (out, sampleRate) => {
    const target = s.gain();
    if (applied < 0) applied = target;
    const ramp = 200 / sampleRate;
    for (let i = 0; i < out.length; ++i) {
      if (applied !== target)
        applied = applied < target ? Math.min(applied + ramp, target) : Math.max(applied - ramp, target);
      out[i] *= applied;
    }
  };

  // A volume key: handled here (true), or not one of them (false).
  s.key = (e) => {
    const step = { F9: -10, F10: 10 }[e.code];
    if (e.code !== 'F8' && step === undefined) return false;
    e.preventDefault();
    if (e.code === 'F8') {
      if (e.repeat) return true;
      s.muted = !s.muted;
    } else {
      s.volume = Math.max(0, Math.min(100, s.volume + step));
      s.muted = false;
    }
    save();
    showVolume();
    return true;
  };

  return s;
})();
