"""Measures DOSBox's speaker against the game's tune.

usage: speaker_check.py CAPTURE.raw RATE MUSIC_CPP

CAPTURE.raw is DOSBox's mixer output (16-bit stereo) as SDL's disk driver wrote it; MUSIC_CPP
the game's source of the tune (muz_melody and muz_dur, lengths in ticks). From the first note
on, the capture must sound the tune in order: each note at its pitch within 1 %, each rest
silent, each for its length and at its moment (see the tolerances in main). Notes of one
pitch in a row sound as one.
Prints the tones heard; exits 1 on a failure.
"""

import re
import sys

import numpy as np

PIT_HZ = 1193182
TICK_S = 65536 / PIT_HZ


def read_tune(path):
    text = open(path).read()

    def array(name):
        body = re.search(name + r"\[[^\]]*\]\s*=\s*\{([^}]*)\}", text).group(1)
        return [int(v) for v in re.findall(r"\d+", re.sub(r"//[^\n]*", "", body))]

    melody, lengths = array("muz_melody"), array("muz_dur")
    # A note of length 0 still holds for one tick: the handler moves on at the next one.
    tones = []
    for freq, ticks in zip(melody, lengths):
        hz = PIT_HZ / (PIT_HZ // freq) if freq else 0.0
        ticks = max(ticks, 1)
        if tones and abs(tones[-1][0] - hz) < 1e-9:
            tones[-1][1] += ticks
        else:
            tones.append([hz, ticks])
    return tones


def heard(samples, rate):
    """(start s, length s, Hz or 0) for each stretch of one pitch or of silence.

    DOSBox's speaker is a square wave about 0: its rising edges are where it crosses 0 upwards;
    a pitch is the rate over the median of nine periods round an edge, a stretch's pitch the
    rate over the mean of its periods within 10 % of their median, and a new stretch starts where the pitch moves by over 3 % or where no
    edge comes for 20 ms (a rest)."""
    above = samples > 0
    edges = np.flatnonzero(~above[:-1] & above[1:])
    if len(edges) < 10:
        return []
    periods = np.diff(edges)
    pitch = np.array([rate / np.median(periods[max(0, i - 4):i + 5]) for i in range(len(periods))])
    stretches = []  # [first edge, last edge, pitches]
    for i, p in enumerate(periods):
        if p > rate // 50:
            stretches.append([edges[i + 1], edges[i + 1], [pitch[min(i + 1, len(pitch) - 1)]]])
            continue
        cur = stretches[-1] if stretches else None
        if cur and abs(pitch[i] / np.median(cur[2]) - 1) <= 0.03:
            cur[1] = edges[i + 1]
            cur[2].append(pitch[i])
        else:
            stretches.append([edges[i], edges[i + 1], [pitch[i]]])
    # A stretch under 30 ms is the change between two notes, or a block the mixer dropped: it
    # joins the one before, as does a stretch of that one's pitch after it.
    # After a rest, such a stretch is where the next tone begins: it starts that tone, or is
    # dropped where none follows it at once.
    tones = []
    pending = None  # a brief stretch after a rest: (first, last)
    for first, last, ps in stretches:
        joined = tones and first - tones[-1][1] < rate // 50
        brief = last - first < 0.03 * rate
        if joined and (brief or abs(np.median(ps) / np.median(tones[-1][2]) - 1) <= 0.03):
            tones[-1][1] = last
            tones[-1][2] = tones[-1][2] + ps if not brief else tones[-1][2]
        elif brief:
            pending = (pending[0] if pending and first - pending[1] < rate // 50 else first, last)
        else:
            if pending and first - pending[1] < rate // 50:
                first = pending[0]
            pending = None
            tones.append([first, last, ps])
    out = []  # (start, end, Hz) in samples
    for first, last, _ in tones:
        inside = np.diff(edges[(edges >= first) & (edges <= last)])
        steady = inside[np.abs(inside - np.median(inside)) <= 0.1 * np.median(inside)]
        hz = rate / float(np.mean(steady)) if len(steady) > 2 else 0.0
        end = last + rate / hz if hz else last
        if out and first - out[-1][1] > rate // 50:  # a rest before this tone
            out.append((out[-1][1], first, 0.0))
        out.append((first, end, hz))
    return [(a / rate, (b - a) / rate, hz) for a, b, hz in out]


def main():
    capture, rate, music = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    data = np.fromfile(capture, dtype="<i2").astype(np.float64)
    mono = data[0::2]
    tones = read_tune(music)
    got = heard(mono, rate)
    failures = []
    if len(got) < len(tones):
        failures.append(f"heard {len(got)} tones, the tune has {len(tones)}")
    # DOSBox's mixer feeds the disk driver at the driver's pace, not the emulated clock's, and
    # drops or stretches blocks to stay in step, so the capture's seconds may run a little off
    # the tune's: one scale for the whole capture, fitted to the tones' starts. How far it runs
    # off is the host's pace (2 % on a busy machine), not the program's: the bound only tells a
    # capture that is not the tune at all from one that is.
    dues = np.cumsum([0.0] + [t * TICK_S for _, t in tones])[:len(got)]
    starts = np.array([g[0] - got[0][0] for g in got[:len(dues)]])
    scale = float(np.dot(starts, dues) / np.dot(starts, starts)) if len(starts) > 1 else 1.0
    print(f"the capture's time scale: {scale:.4f} of the tune's")
    if abs(scale - 1) > 0.06:
        failures.append(f"the capture runs at {scale:.4f} of the tune's time")
    got = [(start * scale, length * scale, hz) for start, length, hz in got]
    due = 0.0
    for i, (want_hz, ticks) in enumerate(tones):
        if i >= len(got):
            break
        start, length, hz = got[i]
        want_s = ticks * TICK_S
        ok_pitch = (want_hz == 0 and hz == 0) or (want_hz and abs(hz / want_hz - 1) < 0.01)
        # A block dropped when the host is busy may cut a tone short by up to one and a half
        # ticks, but none may start two ticks off the tune's schedule, counted from the first
        # note. The last tone heard may be cut short by the end of the capture.
        ok_length = abs(length - want_s) <= 1.5 * TICK_S or i == len(got) - 1
        ok_length = ok_length and abs(start - got[0][0] - due) <= 2 * TICK_S
        due += want_s
        print(f"{start:7.2f} s  {hz:7.1f} Hz for {length:5.2f} s   tune: {want_hz:7.1f} Hz "
              f"for {want_s:5.2f} s {'' if ok_pitch and ok_length else ' <-- differs'}")
        if not ok_pitch or not ok_length:
            failures.append(f"tone {i}: {hz:.1f} Hz for {length:.2f} s, the tune has "
                            f"{want_hz:.1f} Hz for {want_s:.2f} s")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
