#!/usr/bin/python3
"""Checks of what the capture tools write, for the capture tests.

  shots FOLDER FRAME.raw PAIRS   FOLDER holds PAIRS screenshot pairs, each the frame FRAME.raw
                                 (64000 palette indices from the runner): the 320 x 200 PNG
                                 indexed in the runner's colours with a 5:6 pixel shape, and
                                 the 1600 x 1200 one with every pixel exactly 5 x 6
  frame VIDEO.png FRAME.png      a decoded 960 x 720 video frame is the runner's frame as the
                                 window's scaler draws it: the 4:3 picture, every output pixel
                                 within one frame pixel exactly its colour
  onset SOUND.raw RATE TICK DIV WITHIN [QUIET]
                                 16-bit mono sound: a tone of 1193182 / DIV Hz from the
                                 sample of TICK on (within WITHIN samples), silent from tick
                                 QUIET to it
  loss VIDEO.png FRAME.png DB    a decoded frame of a lossy video is within DB dB (PSNR) of
                                 the runner's frame as the window's scaler draws it
"""
import sys

import numpy
from PIL import Image


def fail(message):
    sys.exit("capture_check: " + message)


def shots(folder, frame_path, pairs):
    import glob
    import os
    frame = numpy.fromfile(frame_path, dtype=numpy.uint8).reshape(200, 320)
    small = sorted(p for p in glob.glob(os.path.join(folder, "zantor-*.png"))
                   if not p.endswith("-1600x1200.png"))
    large = sorted(glob.glob(os.path.join(folder, "zantor-*-1600x1200.png")))
    if len(small) != pairs or len(large) != pairs:
        fail(f"{len(small)} small and {len(large)} large pictures, not {pairs} pairs: "
             f"{os.listdir(folder)}")
    colours = None
    for s in small:
        if s[:-4] + "-1600x1200.png" not in large:
            fail(f"{s} has no 1600 x 1200 partner")
        image = Image.open(s)
        if image.mode != "P" or image.size != (320, 200):
            fail(f"{s} is {image.mode} {image.size}, not indexed 320 x 200")
        # pHYs in no unit: pixels per unit across and down, 6 : 5 for a pixel 5 wide, 6 high.
        aspect = image.info.get("aspect")
        if aspect is None or aspect[0] * 5 != aspect[1] * 6:
            fail(f"{s} records the pixel shape {aspect}, not 5:6")
        indices = numpy.asarray(image)
        if not numpy.array_equal(indices, frame):
            fail(f"{s} differs from the frame in {numpy.count_nonzero(indices != frame)} pixels")
        colours = numpy.asarray(image.convert("RGB"))
        big = Image.open(s[:-4] + "-1600x1200.png")
        if big.size != (1600, 1200):
            fail(f"the large picture of {s} is {big.size}")
        blown = numpy.asarray(big.convert("RGB"))
        expected = colours.repeat(6, axis=0).repeat(5, axis=1)
        if not numpy.array_equal(blown, expected):
            fail(f"the large picture of {s} is not every pixel 5 x 6")
    return colours


def frame(video_path, frame_path):
    got = numpy.asarray(Image.open(video_path).convert("RGB")).astype(int)
    want = numpy.asarray(Image.open(frame_path).convert("RGB")).astype(int)
    if got.shape != (720, 960, 3):
        fail(f"the video frame is {got.shape}")
    # 960 = 3 x 320 across; 720 = 3.6 x 200 down: output row r covers frame rows
    # [r / 3.6, (r + 1) / 3.6), pure where that lies within one frame row.
    rows = [r for r in range(720) if int(r * 5 // 18) == int(((r + 1) * 5 - 1) // 18)]
    expected = want[[r * 5 // 18 for r in rows]].repeat(3, axis=1)
    differ = numpy.count_nonzero(numpy.any(got[rows] != expected, axis=2))
    if differ:
        fail(f"{differ} pure pixels of the video frame differ from the runner's frame")


def onset(sound_path, rate, tick, divisor, quiet_from, within):
    samples = numpy.fromfile(sound_path, dtype="<i2").astype(float) / 32768
    start = tick * 65536 * rate / 1193182
    level = numpy.abs(samples)
    if quiet_from is not None:
        quiet = level[int(quiet_from * 65536 * rate / 1193182) + 40:int(start) - 20]
        if len(quiet) == 0 or quiet.max() > 0.05:
            fail(f"no silence from tick {quiet_from} to tick {tick}")
    # The tone's first edge is half made on the sample of its tick: the square wave is a
    # quarter of full scale.
    begin = max(int(start) - 20, 0)
    first = begin + int(numpy.argmax(level[begin:] > 0.125))
    if abs(first - start) > within:
        fail(f"the note starts at sample {first}, tick {tick} is sample {start:.1f}")
    # The pitch from the rising zero crossings of a sixth of a second, within the note.
    piece = samples[first + 100:first + 100 + rate // 6]
    rising = numpy.nonzero((piece[:-1] < 0) & (piece[1:] >= 0))[0]
    if len(rising) < 10:
        fail(f"no tone after sample {first}")
    hz = (len(rising) - 1) * rate / (rising[-1] - rising[0])
    want = 1193182 / divisor
    if abs(hz - want) > want * 0.005:
        fail(f"the note at tick {tick} is {hz:.2f} Hz, not {want:.2f}")
    print(f"note at tick {tick}: {hz:.2f} Hz from sample {first} (the tick is {start:.1f})")


def video_loss(video_path, frame_path):
    """PSNR of a decoded lossy frame against the runner's frame scaled as the window does."""
    got = numpy.asarray(Image.open(video_path).convert("RGB")).astype(float)
    want = numpy.asarray(Image.open(frame_path).convert("RGB")).astype(float)
    rows = [r for r in range(720) if int(r * 5 // 18) == int(((r + 1) * 5 - 1) // 18)]
    expected = want[[r * 5 // 18 for r in rows]].repeat(3, axis=1)
    mse = ((got[rows] - expected) ** 2).mean()
    psnr = 99.0 if mse == 0 else 10 * numpy.log10(255 ** 2 / mse)
    print(f"decoded frame: {psnr:.1f} dB from the runner's")
    return psnr


def main():
    what = sys.argv[1]
    if what == "shots":
        shots(sys.argv[2], sys.argv[3], int(sys.argv[4]))
    elif what == "frame":
        frame(sys.argv[2], sys.argv[3])
    elif what == "onset":
        quiet = int(sys.argv[7]) if len(sys.argv) > 7 else None
        onset(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), quiet,
              float(sys.argv[6]))
    elif what == "loss":
        if video_loss(sys.argv[2], sys.argv[3]) < float(sys.argv[4]):
            fail(f"the decoded frame is further than {sys.argv[4]} dB from the runner's")
    else:
        fail("unknown check " + what)


if __name__ == "__main__":
    main()
