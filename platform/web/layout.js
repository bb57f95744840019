// Where everything goes on the page, for every shape of screen: the canvas (the backend centres
// the 4:3 picture in it), the bar with the Fullscreen button and the end message, and the touch
// controls. Nothing is ever placed over the picture: what does not fit in the black bars beside
// or below it takes room from the canvas instead.
(function () {
  const margin = 8; // CSS px between the picture and anything beside it
  let placed = ''; // the last layout, to skip writing the same styles again

  // The 4:3 picture as the backend fits it in a canvas of w x h CSS px.
  function fit(w, h) {
    const pw = Math.min(w, (h * 4) / 3);
    return { w: pw, h: (pw * 3) / 4 };
  }

  // Whole device pixels, so the canvas's pixels are the screen's.
  const snap = (v) => Math.round(v * devicePixelRatio) / devicePixelRatio;
  function place(element, x, y, w, h) {
    const s = element.style;
    x = snap(x);
    y = snap(y);
    if (w !== undefined) w = snap(w);
    if (h !== undefined) h = snap(h);
    s.left = `${x}px`;
    s.top = `${y}px`;
    if (w !== undefined) s.width = `${w}px`;
    if (h !== undefined) s.height = `${h}px`;
  }

  // The bar's own size when it may be at most `maxWidth` wide.
  function barSize(bar, maxWidth) {
    bar.style.width = 'max-content';
    bar.style.maxWidth = `${maxWidth}px`;
    const r = bar.getBoundingClientRect();
    // A button wider than the room would stick out of the bar: the bar is as wide as it.
    let w = r.width;
    for (const e of bar.children) w = Math.max(w, e.getBoundingClientRect().width);
    return { w: Math.ceil(w), h: Math.ceil(r.height) };
  }

  function layout() {
    const canvas = document.getElementById('screen');
    const bar = document.getElementById('bar');
    const pad = document.getElementById('pad');
    const keys = document.getElementById('keys');
    if (!canvas || !bar || !pad || !keys) return;
    const W = document.documentElement.clientWidth;
    const H = document.documentElement.clientHeight;
    const touch = document.body.classList.contains('touch');
    const key = `${W}x${H}@${devicePixelRatio}:${touch}:${!!document.fullscreenElement}:${bar.textContent.length}:` +
      `${Array.from(bar.children).map((e) => e.hidden).join()}`;
    if (key === placed) return;
    placed = key;
    if (touch) {
      // A thumb-sized cell; the pad and the keys are three cells square.
      const cell = Math.round(Math.max(44, Math.min(72, Math.min(W, H) * 0.12)));
      const block = 3 * cell + 12;
      document.documentElement.style.setProperty('--cell', `${cell}px`);
      if (W >= H) {
        // Landscape: the picture as large as fits between a pad and a keys column.
        const side = block + 2 * margin;
        const p = fit(Math.max(0, W - 2 * side), H);
        const x = (W - p.w) / 2;
        const y = (H - p.h) / 2;
        place(canvas, x, y, p.w, p.h);
        const panel = x - 2 * margin; // each side's room
        const b = barSize(bar, panel);
        place(bar, x + p.w + margin + (panel - b.w), margin);
        place(pad, (x - block) / 2, Math.max(margin, H - block - 2 * margin));
        place(keys, x + p.w + (x - block) / 2, Math.max(b.h + 2 * margin, H - block - 2 * margin));
      } else {
        // Portrait: the picture across the top, the controls below it.
        const b = barSize(bar, W - 2 * margin);
        const below = b.h + block + 4 * margin;
        const p = fit(W, Math.max(0, H - below));
        place(canvas, (W - p.w) / 2, 0, p.w, p.h);
        place(bar, W - margin - b.w, p.h + margin);
        const top = Math.max(p.h + b.h + 2 * margin, H - block - 2 * margin - (H - p.h - below) / 2);
        place(pad, margin * 2, top);
        place(keys, W - block - margin * 2, top);
      }
      return;
    }
    // A desk: the picture centred in its bars, the bar in the right or the bottom bar where it
    // fits, else below a picture made that much smaller.
    const p = fit(W, H);
    // Beside the picture the bar's buttons may stand one above another.
    let b = barSize(bar, Math.max(1, (W - p.w) / 2 - 2 * margin));
    if (b.w > (W - p.w) / 2 - 2 * margin) b = barSize(bar, W - 2 * margin);
    if (b.w === 0 || b.h === 0) {
      place(canvas, 0, 0, W, H);
    } else if ((W - p.w) / 2 >= b.w + 2 * margin && H >= b.h + 2 * margin) {
      place(canvas, 0, 0, W, H);
      place(bar, W - margin - b.w, H - margin - b.h);
    } else if ((H - p.h) / 2 >= b.h + 2 * margin) {
      place(canvas, 0, 0, W, H);
      place(bar, W - margin - b.w, H - margin - b.h);
    } else {
      const h = H - b.h - 2 * margin;
      place(canvas, 0, 0, W, h);
      b = barSize(bar, W - 2 * margin);
      place(bar, W - margin - b.w, h + margin);
    }
  }

  zantor.layout = layout;
  addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);
  // The bar changes size when the end message appears.
  document.addEventListener('DOMContentLoaded', () => {
    new ResizeObserver(layout).observe(document.getElementById('bar'));
    new MutationObserver(layout).observe(document.getElementById('ended'), { attributes: true });
    layout();
  });
})();
