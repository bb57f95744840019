// The page's volume and mute, on the keys the window uses (F8 mutes and unmutes, F9 and F10
// turn the sound down and up by a tenth), kept in the browser's localStorage from one visit to
// the next. The game never sees these keys. The sound is scaled, never clipped, and reaches a
// new level in a 5 ms ramp, so that a change never clicks.
//
// The same stored object may bind the player's own keys, by the window's names (SDL's names of
// the keys): {"key_left": "a", "key_fullscreen": "F11"}. A name that is no setting, or a key
// that has no such name, is said on the console in one line and the rest still counts.
var zantorSettings = (function () {
  const storageKey = 'zantor.settings';
  const s = { volume: 100, muted: false };
  let applied = -1; // the gain the samples were last scaled by
  let titleTimer = null;
  const bindings = ['key_left', 'key_right', 'key_up', 'key_down', 'key_enter', 'key_esc',
    'key_pause', 'key_mute', 'key_volume_down', 'key_volume_up', 'key_fullscreen',
    'key_screenshot'];
  const bound = {}; // a key's name, in small letters, to the binding the player gave it

  // SDL's name of the key of a keyboard event, as the window's settings name keys; null for a
  // key without one here.
  const keyNames = {
    ArrowLeft: 'Left', ArrowRight: 'Right', ArrowUp: 'Up', ArrowDown: 'Down', Enter: 'Return',
    NumpadEnter: 'Keypad Enter', Escape: 'Escape', Space: 'Space', Tab: 'Tab',
    Backspace: 'Backspace', Home: 'Home', End: 'End', PageUp: 'PageUp', PageDown: 'PageDown',
    Insert: 'Insert', Delete: 'Delete', Pause: 'Pause', PrintScreen: 'PrintScreen',
    CapsLock: 'CapsLock', ShiftLeft: 'Left Shift', ShiftRight: 'Right Shift',
    ControlLeft: 'Left Ctrl', ControlRight: 'Right Ctrl', AltLeft: 'Left Alt',
    AltRight: 'Right Alt', NumpadAdd: 'Keypad +', NumpadSubtract: 'Keypad -',
    NumpadMultiply: 'Keypad *', NumpadDivide: 'Keypad /', NumpadDecimal: 'Keypad .',
  };
  for (let i = 1; i <= 12; ++i) keyNames['F' + i] = 'F' + i;
  for (let i = 0; i <= 9; ++i) {
    keyNames['Numpad' + i] = 'Keypad ' + i;
    keyNames['Digit' + i] = String(i);
  }
  const knownNames = new Set(Object.values(keyNames).map((n) => n.toLowerCase()));
  function keyName(e) {
    if (keyNames[e.code]) return keyNames[e.code];
    // A character key by what it types in the player's layout, as SDL names it.
    return e.key && e.key.length === 1 && e.key !== ' ' ? e.key.toLowerCase() : null;
  }
  function isKeyName(name) {
    const n = name.toLowerCase();
    return knownNames.has(n) || (n.length === 1 && n > ' ' && n <= '~');
  }

  function stored() {
    return JSON.parse(localStorage.getItem(storageKey) || '{}');
  }

  try {
    const saved = stored();
    if (Number.isInteger(saved.volume) && saved.volume >= 0 && saved.volume <= 100)
      s.volume = saved.volume;
    if (typeof saved.muted === 'boolean') s.muted = saved.muted;
    // Plain loops: the page's minifier mangles destructuring in a for-of.
    for (const name of Object.keys(saved)) {
      const value = saved[name];
      if (name === 'volume' || name === 'muted') continue;
      if (!bindings.includes(name))
        console.warn(`zantor: in the saved settings, ${name} is not a setting`);
      else if (typeof value !== 'string' || !isKeyName(value))
        console.warn(`zantor: in the saved settings, ${JSON.stringify(value)} is not a key (${name})`);
      else if (!(value.toLowerCase() in bound))
        bound[value.toLowerCase()] = name;
    }
  } catch (err) {
    console.warn('zantor: the saved settings cannot be read and are ignored:', err.message);
  }

  // Only the volume and the mute are written, into the object as it is stored now, so the
  // player's keys and what another tab saved stay.
  function save() {
    try {
      let saved = {};
      try {
        saved = stored();
      } catch (err) {
        // Unreadable: replaced by the page's own.
      }
      if (typeof saved !== 'object' || saved === null || Array.isArray(saved)) saved = {};
      saved.volume = s.volume;
      saved.muted = s.muted;
      localStorage.setItem(storageKey, JSON.stringify(saved));
    } catch (err) {
      // A page with no storage (private browsing, file:// in some browsers) forgets them.
    }
  }

  // The binding the player gave the key of `e` ('key_left', ...), or null. A bound key means
  // its binding and nothing else; every key keeps its own meaning unless bound to another.
  s.bound = (e) => {
    const name = keyName(e);
    return (name && bound[name.toLowerCase()]) || null;
  };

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

  // What key_mute, key_volume_down or key_volume_up does, as F8, F9 or F10.
  s.soundKey = (binding, repeat) => {
    if (binding === 'key_mute') {
      if (repeat) return;
      s.muted = !s.muted;
    } else {
      s.volume = Math.max(0, Math.min(100, s.volume + (binding === 'key_volume_down' ? -10 : 10)));
      s.muted = false;
    }
    save();
    showVolume();
  };

  // A volume key: handled here (true), or not one of them (false).
  s.key = (e) => {
    const binding = { F8: 'key_mute', F9: 'key_volume_down', F10: 'key_volume_up' }[e.code];
    if (!binding) return false;
    e.preventDefault();
    s.soundKey(binding, e.repeat);
    return true;
  };

  return s;
})();
