// The touch controls: a direction pad whose held direction repeats at the keyboard's pace, and
// Enter, Esc, Y, N and Pause. They show where touch is the input (a coarse pointer, or from the
// first touch) and hide again for a mouse or a keyboard. Their keys take the keyboard's path.
(function () {
  // The keyboard's typematic pace, as the backend tells it (the controller's own numbers).
  let repeatDelayMs = 500;
  let repeatPeriodMs = 1000 / 10.9;
  zantor.setRepeatPace = (delayMs, periodMs) => {
    repeatDelayMs = delayMs;
    repeatPeriodMs = periodMs;
  };

  function show(on) {
    if (document.body.classList.contains('touch') === on) return;
    document.body.classList.toggle('touch', on);
    if (zantor.layout) zantor.layout();
  }
  if (matchMedia('(pointer: coarse)').matches) show(true);
  addEventListener('pointerdown', (e) => { if (e.pointerType === 'touch') show(true); },
    { capture: true });
  addEventListener('pointermove', (e) => {
    if (e.pointerType === 'mouse' && (e.movementX || e.movementY)) show(false);
  });
  addEventListener('keydown', () => show(false), { capture: true });

  // ---- The direction pad: the thumb may slide from one direction to the next -------------

  const pad = document.getElementById('pad');
  const directions = {};
  for (const b of pad.querySelectorAll('button')) directions[b.getAttribute('aria-label')] = b;
  let held = null; // the direction held, by its label
  let thumb = null; // the pointer holding it
  let timer = 0;

  function repeat() {
    zantor.pressKey(held);
    timer = setTimeout(repeat, repeatPeriodMs);
  }
  function hold(name) {
    if (name === held) return;
    if (held) directions[held].classList.remove('held');
    clearTimeout(timer);
    held = name;
    if (!name) return;
    directions[name].classList.add('held');
    zantor.pressKey(name);
    timer = setTimeout(repeat, repeatDelayMs);
  }
  // The direction under a point: the pad is split along its diagonals, with the middle dead.
  function directionAt(x, y) {
    const r = pad.getBoundingClientRect();
    const dx = x - (r.left + r.width / 2);
    const dy = y - (r.top + r.height / 2);
    if (Math.hypot(dx, dy) < r.width / 8) return null;
    if (Math.abs(dx) > Math.abs(dy)) return dx < 0 ? 'Left' : 'Right';
    return dy < 0 ? 'Up' : 'Down';
  }
  pad.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    thumb = e.pointerId;
    pad.setPointerCapture(e.pointerId);
    hold(directionAt(e.clientX, e.clientY));
  });
  pad.addEventListener('pointermove', (e) => {
    if (e.pointerId === thumb) hold(directionAt(e.clientX, e.clientY));
  });
  for (const type of ['pointerup', 'pointercancel', 'lostpointercapture'])
    pad.addEventListener(type, (e) => {
      if (e.pointerId !== thumb) return;
      thumb = null;
      hold(null);
    });

  // ---- The keys: one press each touch ----------------------------------------------------

  for (const b of document.querySelectorAll('#keys button')) {
    const name = b.getAttribute('aria-label');
    b.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      b.classList.add('held');
      if (name === 'Pause') zantor.togglePause();
      else zantor.pressKey(name);
    });
    for (const type of ['pointerup', 'pointercancel', 'pointerleave'])
      b.addEventListener(type, () => b.classList.remove('held'));
  }
  // A long press is a press, not the system's menu.
  document.getElementById('touch').addEventListener('contextmenu', (e) => e.preventDefault());
})();
