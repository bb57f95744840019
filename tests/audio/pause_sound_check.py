"""The tune across a pause, as the window game played it.

usage: pause_sound_check.py CAPTURE.raw RATE SOUND_LOG STEP_LOG

CAPTURE.raw is the game's sound (16-bit mono), SOUND_LOG the headless runner's --sound log of
the title menu, STEP_LOG the game's ZANTOR_STEP_LOG, which says at which moment of the machine's
clock it paused and resumed (the first pause counts). The capture must fall silent for the
pause and carry on after it as if no time had passed: every change of the tune in the title
menu, before the pause and after it, comes within 4 ms of its tick with the silence taken out,
one offset for the whole capture. Prints the figures; exits 1 on a failure.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from audio_capture_check import Capture, read_changes, PIT_HZ  # noqa: E402

TICK_S = 65536 / PIT_HZ
TOLERANCE_S = 0.004
QUIET_S = 0.005  # longer than the time between two edges of any note of the tune
PAUSE_S = 0.5  # longer than any rest of the tune


def sound_events(cap):
    """Moments the sound changes: where it starts, stops, or a tone of another pitch begins."""
    edges = [t for t, kind in cap.edges if kind in ("rise", "fall", "start", "stop")]
    rises = [t for t, kind in cap.edges if kind in ("rise", "start")]
    events, silences = [], []
    for a, b in zip(edges, edges[1:]):
        if b - a > QUIET_S:
            events += [a, b]
            silences.append((a, b))
    if edges:
        events.append(edges[0])
    periods = [b - a for a, b in zip(rises, rises[1:])]
    for i in range(1, len(periods)):
        if abs(periods[i] - periods[i - 1]) > 0.01 * periods[i - 1] and periods[i] < QUIET_S:
            events.append(rises[i])
    return sorted(events), silences


def main():
    capture, rate, sound_log, step_log = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
    marks = {}
    with open(step_log) as f:
        for line in f:
            part = line.split()
            if part[0] in ("pause", "resume", "key", "sound") and part[0] not in marks:
                marks[part[0]] = (int(part[1]) / 1e9, int(part[2]))
    if "pause" not in marks or "resume" not in marks or "sound" not in marks:
        sys.exit("FAIL: the step log shows no pause")
    # The tune's tick 0 is the tick of the program's first write to the speaker.
    first_tick = marks["sound"][1]
    paused_at = marks["pause"][0]
    end = marks["key"][0] if "key" in marks else float("inf")  # up to the first key

    cap = Capture(capture, rate)
    events, silences = sound_events(cap)
    if not events:
        sys.exit("FAIL: the capture is silent")
    long_ones = [s for s in silences if s[1] - s[0] > PAUSE_S]
    if not long_ones:
        sys.exit("FAIL: the sound did not stop for the pause")
    quiet_from, quiet_to = long_ones[0]
    gap = quiet_to - quiet_from

    # What changes audibly, at which tick, with the pause's silence taken out.
    changes, last = [], None
    for tick, on, divisor in read_changes(sound_log):
        state = (on, divisor if on else 0)
        if state != last and 0 < tick and (first_tick + tick) * TICK_S < end:
            changes.append(tick)
        last = state
    # One offset from the first change that can be found near its place, taken from the start
    # of the sound, which is the tune's first note at tick 0.
    failures = []
    offset = None
    for tick in changes:
        if (first_tick + tick) * TICK_S >= paused_at - TOLERANCE_S:
            break
        guess = events[0] + tick * TICK_S
        near = min(events, key=lambda t: abs(t - guess))
        if abs(near - guess) < 0.05:
            offset = near - tick * TICK_S
            break
    if offset is None:
        sys.exit("FAIL: no change of the tune before the pause to place the ticks by")
    after = 0
    worst = 0.0
    for tick in changes:
        machine = (first_tick + tick) * TICK_S
        if abs(machine - paused_at) < TOLERANCE_S:
            continue  # lands on the pause's own edge
        expected = offset + tick * TICK_S + (gap if machine > paused_at else 0)
        near = min(events, key=lambda t: abs(t - expected))
        worst = max(worst, abs(near - expected))
        if abs(near - expected) > TOLERANCE_S:
            failures.append(f"the change at tick {tick} came {1000 * (near - expected):+.1f} ms "
                            f"from its place")
        if machine > paused_at:
            if after == 0:
                print(f"next change: tick {tick}, {(machine - paused_at) / TICK_S:.2f} ticks "
                      f"after the pause, heard {(near - quiet_to) / TICK_S:.2f} ticks after "
                      f"the sound came back")
            after += 1
    if after == 0:
        failures.append("no change of the tune after the pause")
    print(f"silence {gap:.3f} s from {quiet_from:.3f} s; {len(changes)} changes checked, "
          f"{after} after the pause, worst {1000 * worst:.2f} ms")
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
