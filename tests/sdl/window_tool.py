#!/usr/bin/python3
"""What the window tests need beyond xdotool and ImageMagick.

  close WINDOW              send WINDOW the window manager's close request (WM_DELETE_WINDOW)
  wm-close WINDOW           ask the window manager to close WINDOW (_NET_CLOSE_WINDOW), as its
                            close button does
  decoy                     map a small window of our own, print its id, keep it until killed
  picture CAPTURE FRAME.png check a capture of the game's window against the frame memory:
                            the 4:3 picture centred with black around it, every window pixel
                            that lies within one frame pixel exactly that pixel's colour, and
                            those on the frame pixels' edges the pixels they cover, each in
                            proportion to its share (where ZANTOR_VIDEO=gpu has the GPU scale
                            the picture, its smooth step weighs them its own way: a mix of the
                            pixels they cover, each channel between theirs)
  dimmed CAPTURE FRAME.png  the same for the picture of a paused machine: every colour at half
                            its brightness
  notice CAPTURE FRAME.png WHERE, dimmed-notice ...  the same with the fullscreen message, white
                            on black, in the bar right of the picture or the one below it
                            (WHERE: right, below) or along its bottom edge (band)
  pacing LOG SECONDS        the steps of the first SECONDS of play in a ZANTOR_STEP_LOG, and
                            the keys' way to the screen; prints the figures, one a line
  key-show LOG              in a ZANTOR_STEP_LOG, the first picture shown after the program's
                            start, and from each key to the first picture shown after it; in ms
  steady LOG                the steps of a game in a ZANTOR_STEP_LOG across pauses and stops:
                            the most in one tick, the widest step between ticks, whether the
                            BIOS count kept to the ticks, the pauses; one figure a line
"""
import ctypes
import os
import signal
import sys


# ---- X11 through libX11 itself, which SDL already needs ----------------------------------

class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def open_x():
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.POINTER(XEvent)]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XCreateSimpleWindow.restype = ctypes.c_ulong
    x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
        [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
    x.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("window_tool: cannot open the display")
    return x, display


def close(window):
    x, display = open_x()
    event = XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.xclient.data[1] = 0  # CurrentTime
    if not x.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
        sys.exit("window_tool: the close request could not be sent")
    x.XSync(display, 0)


def wm_close(window):
    x, display = open_x()
    event = XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x.XInternAtom(display, b"_NET_CLOSE_WINDOW", 0)
    event.xclient.format = 32
    event.xclient.data[0] = 0  # CurrentTime
    event.xclient.data[1] = 2  # from a pager, which window managers obey at once
    substructure = (1 << 19) | (1 << 20)  # SubstructureNotify and SubstructureRedirect
    if not x.XSendEvent(display, x.XDefaultRootWindow(display), 0, substructure,
                        ctypes.byref(event)):
        sys.exit("window_tool: the close request could not be sent")
    x.XSync(display, 0)


def decoy():
    x, display = open_x()
    window = x.XCreateSimpleWindow(display, x.XDefaultRootWindow(display), 0, 0, 64, 64, 0, 0, 0)
    x.XMapWindow(display, window)
    x.XSync(display, 0)
    print(window, flush=True)
    signal.pause()


# ---- Pictures ------------------------------------------------------------------------------

def picture(capture_path, frame_path, dimmed=False, notice=None):
    """The capture shows the frame at 4:3 in black bars. With `notice` ("right", "below" or
    "band"), a message in white on black is in the bar right of the picture, in the one below
    it, or in a band along the picture's bottom edge (which is then left out of the picture)."""
    import numpy as np
    from PIL import Image

    shot = np.asarray(Image.open(capture_path).convert("RGB")).astype(np.int32)
    frame = np.asarray(Image.open(frame_path).convert("RGB")).astype(np.int32)
    if dimmed:
        frame = frame // 2
    out_h, out_w = shot.shape[:2]
    # The largest rectangle of the 4:3 shape, centred.
    if out_w * 3 <= out_h * 4:
        w, h = out_w, out_w * 3 // 4
    else:
        w, h = out_h * 4 // 3, out_h
    x0, y0 = (out_w - w) // 2, (out_h - h) // 2
    faults = []

    border = np.ones((out_h, out_w), bool)
    border[y0:y0 + h, x0:x0 + w] = False
    keep = np.ones((h, w), bool)  # the picture's pixels that show the frame
    if notice:
        lit = border & shot.any(axis=2)
        if notice == "band":
            # As the window lays it out: a font pixel for each 360th of the picture's height,
            # the glyphs' 8 rows and 2 font pixels above and below.
            band = 12 * max(1, h // 360)
            keep[h - band:, :] = False
            message = shot[y0 + h - band:y0 + h, x0:x0 + w].reshape(-1, 3)
        else:
            ys, xs = np.nonzero(lit)
            message = shot[lit]
            if not len(ys):
                faults.append(f"no message in the bar {notice} of the picture")
            elif notice == "right" and xs.min() < x0 + w:
                faults.append(f"the message reaches column {xs.min()}, left of the bar")
            elif notice == "below" and ys.min() < y0 + h:
                faults.append(f"the message reaches row {ys.min()}, above the bar")
            else:
                print(f"message at ({xs.min()}, {ys.min()}) to ({xs.max()}, {ys.max()})")
            border &= ~lit
        white = (message == 255).all(axis=1)
        if not ((message == 0).all(axis=1) | white).all():
            faults.append("the message is not white on black")
        if white.sum() < 40:
            faults.append(f"the message has {int(white.sum())} white pixels")
    if shot[border].any():
        faults.append("the border around the picture is not black")

    def cover(count, size):
        # For each window pixel along an axis: the first and last frame pixel it covers.
        i = np.arange(size)
        return (i * count) // size, ((i + 1) * count - 1) // size

    cx0, cx1 = cover(320, w)
    cy0, cy1 = cover(200, h)
    pic = shot[y0:y0 + h, x0:x0 + w]
    a = frame[cy0][:, cx0]
    d = frame[cy1][:, cx1]
    b = frame[cy0][:, cx1]
    c = frame[cy1][:, cx0]
    pure = (cx0 == cx1)[None, :] & (cy0 == cy1)[:, None]
    wrong = pure & keep & (pic != a).any(axis=2)
    if wrong.any():
        ys, xs = np.nonzero(wrong)
        faults.append(f"{len(ys)} of {int(pure.sum())} whole pixels differ from the frame, "
                      f"first at window ({xs[0] + x0}, {ys[0] + y0}): "
                      f"{tuple(pic[ys[0], xs[0]])} for frame pixel ({cx0[xs[0]]}, {cy0[ys[0]]}) "
                      f"{tuple(a[ys[0], xs[0]])}")
    # A window pixel on the edge of frame pixels shows them in proportion to how much of it
    # each covers, so every frame pixel looks the same size and nothing blurs beyond it.
    fx = np.where(cx0 != cx1, ((np.arange(w) + 1) * 320 - cx1 * w) / 320, 0)[None, :, None]
    fy = np.where(cy0 != cy1, ((np.arange(h) + 1) * 200 - cy1 * h) / 200, 0)[:, None, None]
    mixed = (1 - fy) * ((1 - fx) * a + fx * b) + fy * ((1 - fx) * c + fx * d)
    if os.environ.get("ZANTOR_VIDEO") == "gpu":
        low = np.minimum(np.minimum(a, b), np.minimum(c, d)) - 3
        high = np.maximum(np.maximum(a, b), np.maximum(c, d)) + 3
        off = (~pure) & keep & ((pic < low) | (pic > high)).any(axis=2)
    else:
        off = (~pure) & keep & (np.abs(pic - mixed) > 3).any(axis=2)
    if off.any():
        ys, xs = np.nonzero(off)
        faults.append(f"{len(ys)} of {int((~pure).sum())} edge pixels are not their frame pixels "
                      f"in proportion, first at window ({xs[0] + x0}, {ys[0] + y0}): "
                      f"{tuple(pic[ys[0], xs[0]])} for {tuple(mixed[ys[0], xs[0]].round())}")
    print(f"picture {w}x{h} at ({x0}, {y0}) in a window of {out_w}x{out_h}, "
          f"{int(pure.sum())} whole pixels checked")
    for f in faults:
        print("FAULT:", f)
    return not faults


# ---- Pacing --------------------------------------------------------------------------------

TICK_NS = 65536 * 10**9 / 1193182


def read_log(path, with_bios=False):
    copies, keys, shows = [], [], []
    with open(path) as f:
        for line in f:
            part = line.split()
            if part[0] == "copy":
                copies.append(tuple(int(p) for p in part[1:4 if with_bios else 3]))
            elif part[0] == "key":
                keys.append((int(part[1]), int(part[2])))
            elif part[0] == "show":
                shows.append(int(part[1]))
    return copies, keys, shows


def play_copies(copies):
    """The steps of a game: the longest run of copies one tick apart, less its first copy,
    which is the difficulty menu's last present, made when its Enter came."""
    best, start = (0, 0), 0
    for i in range(1, len(copies) + 1):
        if i == len(copies) or copies[i][1] != copies[i - 1][1] + 1:
            if i - start > best[1] - best[0]:
                best = (start, i)
            start = i
    return copies[best[0] + 1:best[1]]


def pacing(path, seconds):
    import bisect

    copies, keys, shows = read_log(path)
    steps = play_copies(copies)
    if len(steps) < 2:
        sys.exit("window_tool: no game steps in the log")
    first_ns = steps[0][0]
    steps = [s for s in steps if s[0] - first_ns <= seconds * 1e9]
    first_tick = steps[0][1]
    # Step k is due at the start of tick first_tick + k; how late did it start?
    late = sorted(t - (first_tick + k) * TICK_NS for k, (t, _) in enumerate(steps))
    span = (steps[-1][0] - steps[0][0]) / 1e9
    # Steps per second: the slope of the steps' start times, fitted over all of them, so that
    # one late step at either end does not pass for drift.
    n = len(steps)
    mean_k = (n - 1) / 2
    mean_t = sum(t for t, _ in steps) / n
    slope = sum((k - mean_k) * (t - mean_t) for k, (t, _) in enumerate(steps)) / \
        sum((k - mean_k) ** 2 for k in range(n))
    rate = 1e9 / slope

    def pct(p):
        return late[min(len(late) - 1, int(p / 100 * len(late)))] / 1e6

    print(f"steps {len(steps)}")
    print(f"seconds {span:.3f}")
    print(f"steps_per_second {rate:.5f}")
    print(f"rate_ratio {rate / (1193182 / 65536):.6f}")
    print(f"late_min_ms {late[0] / 1e6:.3f}")
    print(f"late_p50_ms {pct(50):.3f}")
    print(f"late_p99_ms {pct(99):.3f}")
    print(f"late_max_ms {late[-1] / 1e6:.3f}")
    # Each key in play: the tick of the first step that copied after it, and how long after
    # that copy the window showed a new picture (keys that change nothing show nothing).
    copy_times = [t for t, _ in copies]
    worst_ticks, shown_ms = 0, []
    in_play = [k for k in keys if steps[0][0] - TICK_NS <= k[0] <= steps[-1][0]]
    for t, tick in in_play:
        i = bisect.bisect_right(copy_times, t)
        if i >= len(copies):
            continue
        worst_ticks = max(worst_ticks, copies[i][1] - tick)
        j = bisect.bisect_right(shows, copies[i][0])
        if j < len(shows) and (i + 1 == len(copies) or shows[j] < copies[i + 1][0]):
            shown_ms.append((shows[j] - copies[i][0]) / 1e6)
    print(f"keys {len(in_play)}")
    print(f"key_to_step_ticks_max {worst_ticks}")
    print(f"step_to_show_ms_max {max(shown_ms, default=0):.3f}")


def steady(path):
    every = read_log(path, with_bios=True)[0]
    run = play_copies(every)
    if len(run) < 2:
        sys.exit("window_tool: no game steps in the log")
    # From the game's first step to the end, a burst included where it broke the run.
    copies = every[every.index(run[0]):]
    ticks = [c[1] for c in copies]
    per_tick = max(ticks.count(t) for t in set(ticks))
    widest = max(b - a for a, b in zip(ticks, ticks[1:]))
    # The BIOS count is the ticks since midnight: the start's count plus the ticks elapsed.
    bios_kept = len({(c[2] - c[1]) % 0x1800B0 for c in copies}) == 1
    pauses = sum(1 for line in open(path) if line.startswith("pause "))
    print(f"steps {len(copies)}")
    print(f"ticks {ticks[-1] - ticks[0] + 1}")
    print(f"most_steps_in_a_tick {per_tick}")
    print(f"widest_tick_step {widest}")
    print(f"bios_count_kept {int(bios_kept)}")
    print(f"last_step_ns {copies[-1][0]}")
    print(f"pauses {pauses}")


def key_show(path):
    import bisect

    _, keys, shows = read_log(path)
    if not shows:
        sys.exit("window_tool: no picture shown in the log")
    spans = []
    for t, _ in keys:
        j = bisect.bisect_right(shows, t)
        if j < len(shows):
            spans.append((shows[j] - t) / 1e6)
    spans.sort()
    print(f"first_show_ms {shows[0] / 1e6:.3f}")
    print(f"keys {len(spans)}")
    if spans:
        print(f"key_to_show_p50_ms {spans[len(spans) // 2]:.3f}")
        print(f"key_to_show_max_ms {spans[-1]:.3f}")


def main():
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "close" and len(sys.argv) == 3:
        close(int(sys.argv[2], 0))
    elif command == "wm-close" and len(sys.argv) == 3:
        wm_close(int(sys.argv[2], 0))
    elif command == "decoy":
        decoy()
    elif command == "picture" and len(sys.argv) == 4:
        sys.exit(0 if picture(sys.argv[2], sys.argv[3]) else 1)
    elif command == "dimmed" and len(sys.argv) == 4:
        sys.exit(0 if picture(sys.argv[2], sys.argv[3], dimmed=True) else 1)
    elif command in ("notice", "dimmed-notice") and len(sys.argv) == 5:
        sys.exit(0 if picture(sys.argv[2], sys.argv[3], dimmed=command == "dimmed-notice",
                              notice=sys.argv[4]) else 1)
    elif command == "steady" and len(sys.argv) == 3:
        steady(sys.argv[2])
    elif command == "key-show" and len(sys.argv) == 3:
        key_show(sys.argv[2])
    elif command == "pacing" and len(sys.argv) == 4:
        pacing(sys.argv[2], float(sys.argv[3]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
