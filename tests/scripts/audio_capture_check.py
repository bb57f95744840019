"""Measures captured speaker audio against the changes the game made.

usage: audio_capture_check.py CAPTURE.raw RATE SOUND_LOG

CAPTURE.raw is 16-bit mono audio as the window backend played it; SOUND_LOG the headless
runner's --sound log of the same run of the game (the same keys, the clock of the ticks).
Every tone in the log must sound at 1193182 / divisor Hz within 0.1 %, every change must come
within 2 ms of its tick (one offset for the whole capture, taken from the first change that can
be timed), and whatever is not a harmonic of the note must lie 40 dB below its fundamental.
Prints the figures; exits 1 on a failure.
"""

import json
import sys

import numpy as np

PIT_HZ = 1193182
TICK_S = 65536 / PIT_HZ
AMPLITUDE = 0.25  # the tone's peak, -12 dBFS

PITCH_TOLERANCE = 0.001
TIMING_TOLERANCE_S = 0.002
ALIAS_LIMIT_DB = -40.0


def read_changes(path):
    """The log as segments: (tick, on, divisor), one per tick at which anything was written."""
    by_tick = {}
    with open(path) as f:
        for line in f:
            if line.strip():
                e = json.loads(line)
                by_tick[e["tick"]] = (e["on"], e["divisor"])
    return [(t, on, d) for t, (on, d) in sorted(by_tick.items())]


def find_edges(x, rate):
    """Edges of the speaker signal: (time in s, kind), kind one of rise, fall, start, stop."""
    hi, lo = AMPLITUDE / 2, -AMPLITUDE / 2
    cls = np.full(len(x), 9, dtype=np.int8)  # 9: between levels, says nothing
    cls[x > hi] = 1
    cls[x < lo] = -1
    cls[np.abs(x) < AMPLITUDE / 4] = 0
    # Runs of one class; silence must last half a millisecond, longer than any edge takes.
    change = np.nonzero(np.diff(cls))[0] + 1
    starts = np.concatenate(([0], change))
    ends = np.concatenate((change, [len(x)]))
    runs = [(s, e, cls[s]) for s, e in zip(starts, ends) if cls[s] != 9]
    min_quiet = int(rate * 0.0005)
    runs = [r for r in runs if r[2] != 0 or r[1] - r[0] >= min_quiet]
    merged = []
    for r in runs:
        if merged and merged[-1][2] == r[2]:
            merged[-1] = (merged[-1][0], r[1], r[2])
        else:
            merged.append(r)

    def crossing(a, b, level):
        seg = x[a - 1 : b + 1] - level
        for i in range(len(seg) - 1):
            if (seg[i] <= 0) != (seg[i + 1] <= 0):
                return (a - 1 + i + seg[i] / (seg[i] - seg[i + 1])) / rate
        return a / rate

    edges = []
    for (_, e0, c0), (s1, _, c1) in zip(merged, merged[1:]):
        if c0 == -1 and c1 == 1:
            edges.append((crossing(e0, s1, 0.0), "rise"))
        elif c0 == 1 and c1 == -1:
            edges.append((crossing(e0, s1, 0.0), "fall"))
        elif c0 == 0:
            edges.append((crossing(e0, s1, hi if c1 == 1 else lo), "start"))
        else:
            edges.append((crossing(e0, s1, hi if c0 == 1 else lo), "stop"))
    return edges


def fit_lattice(times, period):
    """Least-squares b, T of times = b + k * T, the k counted from the first time."""
    k = np.round((times - times[0]) / period)
    T, b = np.polyfit(k, times, 1)
    return b, T


def worst_alias_db(x, rate, f0):
    n = 1 << int(np.log2(len(x)))
    seg = x[(len(x) - n) // 2 :][:n]
    m = np.arange(n)
    w = (0.35875 - 0.48829 * np.cos(2 * np.pi * m / (n - 1)) + 0.14128 * np.cos(4 * np.pi * m / (n - 1))
         - 0.01168 * np.cos(6 * np.pi * m / (n - 1)))
    spectrum = np.abs(np.fft.rfft(seg * w))
    freqs = np.fft.rfftfreq(n, 1 / rate)
    fundamental = spectrum[np.abs(freqs - f0) < 5 * rate / n].max()
    harmonic = np.abs(freqs - np.round(freqs / f0) * f0) < 5 * rate / n
    other = ~harmonic & (freqs > 30)
    return 20 * np.log10(spectrum[other].max() / fundamental)


def main():
    capture, rate, log = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    x = np.fromfile(capture, dtype="<i2").astype(float) / 32767
    duration = len(x) / rate
    changes = read_changes(log)
    edges = find_edges(x, rate)
    edge_t = np.array([t for t, _ in edges])
    failures = []
    print(f"capture: {duration:.2f} s at {rate} Hz, {len(edges)} edges, {len(changes)} changes logged")

    # The first rest, placed roughly: enough to find each change's neighbourhood, which the
    # timing below then measures exactly. (The first note starts whenever start-up gets to it.)
    stops = [t for t, k in edges if k == "stop"]
    first_rest = next((tick for tick, on, _ in changes if not on and tick > 0), None)
    if not stops or first_rest is None:
        print("FAIL: no rest in the capture")
        return 1
    rough = stops[0] - first_rest * TICK_S

    def edges_between(a, b, kinds):
        i, j = np.searchsorted(edge_t, [a, b])
        return [edges[n] for n in range(i, j) if edges[n][1] in kinds]

    segments = []  # (tick, on, divisor, next tick)
    for n, (tick, on, divisor) in enumerate(changes):
        end = changes[n + 1][0] if n + 1 < len(changes) else None
        segments.append((tick, on, divisor, end))

    # Pitch of every tone segment inside the capture, from the lattice of its rising edges.
    lattices = {}
    pitch_errors = []
    for tick, on, divisor, end in segments:
        if not on or end is None:
            continue
        a = rough + tick * TICK_S + 0.010
        b = rough + end * TICK_S - 0.010
        if b > duration - 0.05:
            continue
        rises = np.array([t for t, _ in edges_between(a, b, {"rise"})])
        want = PIT_HZ / divisor
        if len(rises) < 4:
            failures.append(f"tick {tick}: no tone of {want:.2f} Hz")
            continue
        base, period = fit_lattice(rises, 1 / want)
        lattices[tick] = (base, period, rises)
        error = (1 / period) / want - 1
        pitch_errors.append(abs(error))
        if abs(error) > PITCH_TOLERANCE:
            failures.append(f"tick {tick}: {1 / period:.3f} Hz, wanted {want:.3f} Hz")

    # The moment of every change: a start or stop where it meets silence; between two tones,
    # the point of the new tone's lattice where the old tone's edges end, since each tone
    # restarts high at its change.
    measured = []
    for n in range(1, len(segments)):
        tick, on, divisor, end = segments[n]
        ptick, pon, pdivisor, _ = segments[n - 1]
        guess = rough + tick * TICK_S
        if guess > duration - 0.06:
            break
        near = edges_between(guess - 0.015, guess + 0.015, {"rise", "fall", "start", "stop"})
        if on != pon:
            kind = "start" if on else "stop"
            found = [t for t, k in near if k == kind]
            if len(found) != 1:
                failures.append(f"tick {tick}: {len(found)} {kind}s near the change")
                continue
            measured.append((tick, found[0]))
        elif on and tick in lattices and ptick in lattices:
            if any(k in ("start", "stop") for _, k in near):
                failures.append(f"tick {tick}: silence between two tones")
                continue
            ob, oT, _ = lattices[ptick]
            nb, nT, _ = lattices[tick]
            ohigh = ((pdivisor + 1) // 2) / PIT_HZ * (oT * PIT_HZ / pdivisor)

            def on_old(t, kind):
                phase = (t - ob - (ohigh if kind == "fall" else 0)) / oT
                return abs(phase - round(phase)) * oT < 5e-6

            old = [t for t, k in near if on_old(t, k) and t < guess + 0.010]
            if not old:
                continue
            last_old = max(old)
            point = nb + np.ceil((last_old + 1e-6 - nb) / nT) * nT
            # A restart that falls on the old tone's own lattice cannot be told from it.
            if abs(((point - ob) / oT) - round((point - ob) / oT)) * oT < 20e-6 and pdivisor == divisor:
                continue
            measured.append((tick, point))

    if not measured:
        failures.append("no change could be timed")
    else:
        ref_tick, ref_t = measured[0]
        offset = ref_t - ref_tick * TICK_S
        worst = 0.0
        for tick, t in measured:
            error = t - (offset + tick * TICK_S)
            worst = max(worst, abs(error))
            if abs(error) > TIMING_TOLERANCE_S:
                failures.append(f"tick {tick}: change {error * 1000:+.3f} ms from its tick")
        print(f"timing: {len(measured)} changes, the worst {worst * 1000:.3f} ms from its tick")
    if pitch_errors:
        print(f"pitch: {len(pitch_errors)} tones, the worst {max(pitch_errors) * 100:.5f} % off")

    # Aliasing and level, on the middle of the longest stretch of each pitch.
    longest = {}
    for tick, on, divisor, end in segments:
        if on and end is not None and rough + end * TICK_S < duration - 0.05:
            if end - tick > longest.get(divisor, (0, 0))[1] - longest.get(divisor, (0, 0))[0]:
                longest[divisor] = (tick, end)
    for divisor, (tick, end) in sorted(longest.items()):
        a = int((rough + tick * TICK_S + 0.03) * rate)
        b = int((rough + end * TICK_S - 0.03) * rate)
        seg = x[a:b]
        alias = worst_alias_db(seg, rate, PIT_HZ / divisor)
        rms = 20 * np.log10(np.sqrt(np.mean(seg**2)))
        print(f"divisor {divisor} ({PIT_HZ / divisor:.2f} Hz): aliasing {alias:.1f} dB, level {rms:.2f} dBFS")
        if alias > ALIAS_LIMIT_DB:
            failures.append(f"divisor {divisor}: a component {alias:.1f} dB from the fundamental")
        if abs(rms + 12) > 1:
            failures.append(f"divisor {divisor}: level {rms:.2f} dBFS")
    peak = 20 * np.log10(np.abs(x).max())
    print(f"peak: {peak:.2f} dBFS")
    if peak > -6:
        failures.append(f"peak {peak:.2f} dBFS")

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
