"""Measures captured speaker audio against the changes the game made.

usage: audio_capture_check.py tune|hits CAPTURE.raw RATE SOUND_LOG

CAPTURE.raw is 16-bit mono audio as the window backend played it; SOUND_LOG the headless
runner's --sound log of the game left in its title menu, which the window game plays too
until it is given keys.

tune: every tone in the log sounds at 1193182 / divisor Hz within 0.1 %, every change comes
within 2 ms of its tick (one offset for the whole capture, taken from the first change that
can be timed), whatever is not a harmonic of the note lies 40 dB below its fundamental, and
the level is -12 dBFS.

hits: every hit heard (a burst of 200 Hz) sounds at 1193182 / 5965 Hz within 0.1 % and gives
way to the tune within 2 ms of a tick, at most one tick after it began; the ticks are placed
by the tune's change at tick 16, before any key. Exits 3 when no hit was heard at all.

Prints the figures; exits 1 on a failure.
"""

import json
import sys

import numpy as np

PIT_HZ = 1193182
TICK_S = 65536 / PIT_HZ
AMPLITUDE = 0.25  # the tone's peak, -12 dBFS
HIT_DIVISOR = 5965
TUNE_DIVISORS = (3043, 2711, 2415, 2281, 2032, 1810)

PITCH_TOLERANCE = 0.001
TIMING_TOLERANCE_S = 0.002
ALIAS_LIMIT_DB = -40.0


def read_changes(path):
    """The log as (tick, on, divisor): what sounds after each tick at which anything was written."""
    by_tick = {}
    with open(path) as f:
        for line in f:
            if line.strip():
                e = json.loads(line)
                by_tick[e["tick"]] = (e["on"], e["divisor"])
    return [(t, on, d) for t, (on, d) in sorted(by_tick.items())]


def high_time(divisor):
    """How long each period of a count stays high: one clock longer than low for an odd count."""
    return ((divisor + 1) // 2) / PIT_HZ


class Capture:
    def __init__(self, path, rate):
        self.rate = rate
        self.x = np.fromfile(path, dtype="<i2").astype(float) / 32767
        self.duration = len(self.x) / rate
        self.edges = self._find_edges()
        self.times = np.array([t for t, _ in self.edges])

    def _find_edges(self):
        """Edges of the speaker signal: (time in s, kind), kind one of rise, fall, start, stop."""
        x, rate = self.x, self.rate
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

    def between(self, a, b, kinds=("rise", "fall", "start", "stop")):
        i, j = np.searchsorted(self.times, [a, b])
        return [self.edges[n] for n in range(i, j) if self.edges[n][1] in kinds]

    def lattice(self, a, b, divisor):
        """base, period of the rising edges between a and b, fitted as base + k * period."""
        rises = np.array([t for t, _ in self.between(a, b, ("rise",))])
        if len(rises) < 4:
            return None
        k = np.round((rises - rises[0]) * PIT_HZ / divisor)
        period, base = np.polyfit(k, rises, 1)
        return base, period

    def restart(self, guess, old, old_divisor, new, new_divisor):
        """The moment one tone gave way to another near `guess`. The new tone restarts high:
        its first edge after the old tone's last is a rise at that moment if the wave was low
        there, or its first fall if it was high. None when the two cannot be told apart."""
        ob, o_period = old
        nb, n_period = new
        o_high = high_time(old_divisor) * o_period * PIT_HZ / old_divisor
        n_high = high_time(new_divisor) * n_period * PIT_HZ / new_divisor

        def on_old(t, kind):
            phase = (t - ob - (o_high if kind == "fall" else 0)) / o_period
            return abs(phase - round(phase)) * o_period < 5e-6

        # The old tone's edges run up to the change; the first edge off its lattice is the new
        # tone's, and any later one that happens to fall on the old lattice is the new tone's
        # too, not the old tone's coming back.
        last_old = None
        for t, k in self.between(guess - 0.015, guess + 0.010, ("rise", "fall")):
            if on_old(t, k):
                last_old = t
            elif last_old is not None:
                break
        if last_old is None:
            return None
        after = self.between(last_old + 1e-6, last_old + 0.02, ("rise", "fall"))
        if not after:
            return None
        t, kind = after[0]
        moment = t if kind == "rise" else t - n_high
        point = nb + round((moment - nb) / n_period) * n_period
        phase = (point - ob) / o_period
        if abs(phase - round(phase)) * o_period < 20e-6 and abs(o_period - n_period) < 1e-7:
            return None
        return point


def check_tune(cap, changes, failures):
    # The first rest, placed roughly: enough to find each change's neighbourhood, which the
    # timing below then measures exactly. (The first note starts whenever start-up gets to it.)
    stops = [t for t, k in cap.edges if k == "stop"]
    first_rest = next((tick for tick, on, _ in changes if not on and tick > 0), None)
    if not stops or first_rest is None:
        failures.append("no rest in the capture")
        return
    rough = stops[0] - first_rest * TICK_S

    segments = [(tick, on, d, changes[n + 1][0] if n + 1 < len(changes) else None)
                for n, (tick, on, d) in enumerate(changes)]

    # Pitch of every tone inside the capture, from the lattice of its rising edges.
    lattices = {}
    pitch_errors = []
    for tick, on, divisor, end in segments:
        if not on or end is None or rough + end * TICK_S > cap.duration - 0.06:
            continue
        want = PIT_HZ / divisor
        fit = cap.lattice(rough + tick * TICK_S + 0.010, rough + end * TICK_S - 0.010, divisor)
        if fit is None:
            failures.append(f"tick {tick}: no tone of {want:.2f} Hz")
            continue
        lattices[tick] = fit
        error = (1 / fit[1]) / want - 1
        pitch_errors.append(abs(error))
        if abs(error) > PITCH_TOLERANCE:
            failures.append(f"tick {tick}: {1 / fit[1]:.3f} Hz, wanted {want:.3f} Hz")
    if pitch_errors:
        print(f"pitch: {len(pitch_errors)} tones, the worst {max(pitch_errors) * 100:.5f} % off")

    # The moment of every change: a start or stop where it meets silence, a restart of the
    # wave between two tones.
    measured = []
    for n in range(1, len(segments)):
        tick, on, divisor, _ = segments[n]
        ptick, pon, pdivisor, _ = segments[n - 1]
        guess = rough + tick * TICK_S
        if guess > cap.duration - 0.06:
            break
        near = cap.between(guess - 0.015, guess + 0.015)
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
            t = cap.restart(guess, lattices[ptick], pdivisor, lattices[tick], divisor)
            if t is not None:
                measured.append((tick, t))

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

    # Aliasing and level, on the middle of the longest stretch of each pitch.
    longest = {}
    for tick, on, divisor, end in segments:
        # Only stretches wholly inside the capture: the device may open after the first note.
        inside = (end is not None and rough + tick * TICK_S > 0.05
                  and rough + end * TICK_S < cap.duration - 0.05)
        if on and inside:
            if end - tick > longest.get(divisor, (0, 0))[1] - longest.get(divisor, (0, 0))[0]:
                longest[divisor] = (tick, end)
    for divisor, (tick, end) in sorted(longest.items()):
        a = int((rough + tick * TICK_S + 0.03) * cap.rate)
        b = int((rough + end * TICK_S - 0.03) * cap.rate)
        seg = cap.x[a:b]
        alias = worst_alias_db(seg, cap.rate, PIT_HZ / divisor)
        rms = 20 * np.log10(np.sqrt(np.mean(seg**2)))
        print(f"divisor {divisor} ({PIT_HZ / divisor:.2f} Hz): aliasing {alias:.1f} dB, "
              f"level {rms:.2f} dBFS")
        if alias > ALIAS_LIMIT_DB:
            failures.append(f"divisor {divisor}: a component {alias:.1f} dB from the fundamental")
        if abs(rms + 12) > 1:
            failures.append(f"divisor {divisor}: level {rms:.2f} dBFS")
    peak = 20 * np.log10(np.abs(cap.x).max())
    print(f"peak: {peak:.2f} dBFS")
    if peak > -6:
        failures.append(f"peak {peak:.2f} dBFS")


def worst_alias_db(x, rate, f0):
    n = 1 << int(np.log2(len(x)))
    seg = x[(len(x) - n) // 2 :][:n]
    m = np.arange(n)
    r = 2 * np.pi * m / (n - 1)
    w = 0.35875 - 0.48829 * np.cos(r) + 0.14128 * np.cos(2 * r) - 0.01168 * np.cos(3 * r)
    spectrum = np.abs(np.fft.rfft(seg * w))
    freqs = np.fft.rfftfreq(n, 1 / rate)
    lobe = 5 * rate / n
    fundamental = spectrum[np.abs(freqs - f0) < lobe].max()
    harmonic = np.abs(freqs - np.round(freqs / f0) * f0) < lobe
    other = ~harmonic & (freqs > 30)
    return 20 * np.log10(spectrum[other].max() / fundamental)


def check_hits(cap, changes, failures):
    """Returns the number of hits heard."""
    # The ticks, from the change of tick 16 (A4 to B4), which comes before any key.
    a4, b4 = 2711, 2415
    if not any(t == 16 and on and d == b4 for t, on, d in changes):
        failures.append("the log has no change from A4 to B4 at tick 16")
        return 0
    rises = [t for t, _ in cap.between(0, 2.0, ("rise",))]
    gaps = np.diff(rises)
    first_b4 = next((rises[i] for i, g in enumerate(gaps) if abs(g * PIT_HZ / b4 - 1) < 1e-3), None)
    if first_b4 is None:
        failures.append("no B4 in the first two seconds")
        return 0
    at16 = cap.restart(first_b4, cap.lattice(first_b4 - 0.05, first_b4 - 0.006, a4), a4,
                       cap.lattice(first_b4, first_b4 + 0.05, b4), b4)
    if at16 is None:
        failures.append("the change of tick 16 cannot be timed")
        return 0
    offset = at16 - 16 * TICK_S

    # Bursts of rising edges one hit period apart.
    rises = np.array([t for t, _ in cap.between(0, cap.duration, ("rise",))])
    is_hit = np.abs(np.diff(rises) * PIT_HZ / HIT_DIVISOR - 1) < 5e-3
    bursts = []
    i = 0
    while i < len(is_hit):
        if not is_hit[i]:
            i += 1
            continue
        j = i
        while j < len(is_hit) and is_hit[j]:
            j += 1
        bursts.append((rises[i], rises[j]))  # first and last rising edge of the burst
        i = j

    worst_pitch = 0.0
    worst_end = 0.0
    for first, last in bursts:
        if last > cap.duration - 0.08:
            continue
        # The hit's own tone: pitch, and how long it lasts.
        fit = cap.lattice(first - 1e-4, last + 1e-4, HIT_DIVISOR)
        if fit is None:
            failures.append(f"hit at {first:.3f} s: too short to measure")
            continue
        error = 1 / fit[1] / (PIT_HZ / HIT_DIVISOR) - 1
        worst_pitch = max(worst_pitch, abs(error))
        if abs(error) > PITCH_TOLERANCE:
            failures.append(f"hit at {first:.3f} s: {1 / fit[1]:.3f} Hz")
        # What follows: a rest, or a note of the tune restarting.
        after = cap.between(last + 1e-4, last + fit[1] + 1e-3)
        stop = [t for t, k in after if k == "stop"]
        if stop:
            end = stop[0]
        else:
            gaps = np.diff([t for t, _ in cap.between(last + 0.006, last + 0.05, ("rise",))])
            if len(gaps) < 3:
                failures.append(f"hit at {first:.3f} s: nothing follows it")
                continue
            note = min(TUNE_DIVISORS, key=lambda d: abs(np.median(gaps) * PIT_HZ - d))
            new = cap.lattice(last + 0.006, last + 0.05, note)
            end = cap.restart(last, fit, HIT_DIVISOR, new, note)
            if end is None:
                failures.append(f"hit at {first:.3f} s: its end cannot be timed")
                continue
        phase = (end - offset) / TICK_S
        off_tick = (phase - round(phase)) * TICK_S
        worst_end = max(worst_end, abs(off_tick))
        if abs(off_tick) > TIMING_TOLERANCE_S:
            failures.append(f"hit at {first:.3f} s: ends {off_tick * 1000:+.3f} ms from a tick")
        if end - first > TICK_S + fit[1] + TIMING_TOLERANCE_S:
            failures.append(f"hit at {first:.3f} s: lasts {(end - first) * 1000:.1f} ms")
    print(f"hits: {len(bursts)} heard, pitch the worst {worst_pitch * 100:.5f} % off, "
          f"ended the worst {worst_end * 1000:.3f} ms from a tick")
    return len(bursts)


def main():
    mode, capture, rate, log = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    cap = Capture(capture, rate)
    changes = read_changes(log)
    print(f"capture: {cap.duration:.2f} s at {rate} Hz, {len(cap.edges)} edges")
    failures = []
    if mode == "tune":
        check_tune(cap, changes, failures)
    else:
        if check_hits(cap, changes, failures) == 0 and not failures:
            print("no hit heard")
            return 3
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
