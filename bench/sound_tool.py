"""The sound bench's two halves: recording a PulseAudio sink as it mixes, with the moment each
block arrived, and measuring the delay from a step's picture to its sound in that recording.

usage: sound_tool.py record SECONDS OUT.raw OUT.stamps < 16-bit mono audio (parec's output)
       sound_tool.py delay STEP_LOG OUT.raw OUT.stamps RATE [present|change [LEAD_MS]]

record: copies the audio to OUT.raw for SECONDS and writes, for each block read, the monotonic
clock at its arrival and the frames received by then.

delay: every rest the game began or ended (the speaker turned off or on) while the recording
ran, found in the audio and lined up with the game's step log (its `start`, `sound` and `copy`
lines); prints the delay from the present of the step of that tick (or, with `change`, from
the moment of the change itself, for a game left in a menu) to the moment the sink mixed the
change, or with LEAD_MS, the sink's latency while it was recorded (it mixes that far ahead of
playing), to the moment it played the change out, which is what a player hears: count,
median, p5, p95, spread, and drift in ms a minute.
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "audio"))


def record(seconds, raw_path, stamps_path):
    end = time.clock_gettime_ns(time.CLOCK_MONOTONIC) + int(seconds * 1e9)
    src = sys.stdin.buffer
    frames = 0
    stamps = []
    with open(raw_path, "wb") as out:
        while True:
            block = src.read1(65536)
            now = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
            if not block:
                break
            out.write(block)
            out.flush()  # a sign for whoever waits for the recording to run
            frames += len(block) // 2
            stamps.append((now, frames))
            if now >= end:
                break
    with open(stamps_path, "w") as f:
        for now, n in stamps:
            f.write(f"{now} {n}\n")


def sink_clock(stamps_path, rate):
    """The monotonic moment of frame 0: a block cannot arrive before it was mixed, so the
    earliest arrival of any block, less its length in time, is the closest bound."""
    best = None
    with open(stamps_path) as f:
        for line in f:
            now, n = map(int, line.split())
            t0 = now - n * 1e9 / rate
            best = t0 if best is None else min(best, t0)
    return best


def read_log(path):
    start, sounds, copies = None, [], {}
    with open(path) as f:
        for line in f:
            part = line.split()
            if part[0] == "start":
                start = int(part[1])
            elif part[0] == "sound":
                sounds.append((int(part[1]), int(part[2]), part[4] == "1"))
            elif part[0] == "copy":
                copies.setdefault(int(part[2]), int(part[1]))
    return start, sounds, copies


def delay(log_path, raw_path, stamps_path, rate, since="present", lead_ms=0.0):
    import numpy as np
    from audio_capture_check import Capture

    start, sounds, copies = read_log(log_path)
    if start is None:
        sys.exit("sound_tool: no start line in the step log")
    cap = Capture(raw_path, rate)
    # Frame 0 on the log's clock: mixed then, and played out the sink's latency later.
    zero = sink_clock(stamps_path, rate) - start + lead_ms * 1e6
    # The moments the speaker went on or off: the tone starts or stops there, sharply.
    flips, was_on = [], None
    for ns, tick, on in sounds:
        if was_on is not None and on != was_on:
            flips.append((ns, tick, "start" if on else "stop"))
        was_on = on
    edges = [(zero + t * 1e9, kind) for t, kind in cap.edges if kind in ("start", "stop")]
    times = np.array([t for t, _ in edges])
    delays, when = [], []
    for ns, tick, kind in flips:
        if since == "present" and tick not in copies:
            continue
        if ns < zero or ns > zero + cap.duration * 1e9 - 0.3e9:
            continue
        i = np.searchsorted(times, ns)
        while i < len(edges) and edges[i][1] != kind:
            i += 1
        if i >= len(edges) or edges[i][0] - ns > 0.3e9:
            continue
        delays.append((edges[i][0] - (copies[tick] if since == "present" else ns)) / 1e6)
        when.append(ns / 1e9)
    if len(delays) < 3:
        sys.exit("sound_tool: too few rests heard to time")
    d = np.array(delays)
    drift = np.polyfit(np.array(when), d, 1)[0] * 60
    print(f"count {len(d)}")
    print(f"median_ms {np.median(d):.2f}")
    print(f"p5_ms {np.percentile(d, 5):.2f}")
    print(f"p95_ms {np.percentile(d, 95):.2f}")
    print(f"spread_ms {d.max() - d.min():.2f}")
    print(f"drift_ms_per_min {drift:.2f}")


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "record":
        record(float(sys.argv[2]), sys.argv[3], sys.argv[4])
    elif (len(sys.argv) in (6, 7, 8) and sys.argv[1] == "delay" and
          sys.argv[6:7] in ([], ["present"], ["change"])):
        delay(sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5]), *sys.argv[6:7],
              *map(float, sys.argv[7:]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
