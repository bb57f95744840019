#include "audio/speaker_synth.h"

#include <cmath>
#include <cstring>

namespace {

// Sub-sample phases of the step table; an edge lands on the nearest, within 1/1024 sample.
constexpr int phase_bits = 9;
constexpr int phases = 1 << phase_bits;

// The band-limited impulse: a sinc cut off at 0.41 of the sample rate under a Kaiser window.
// Its stopband starts below half the sample rate, so harmonics above it leave nothing that
// could fold back; those just under it are only softened.
constexpr double cutoff = 0.41;
constexpr double kaiser_beta = 9.0;
constexpr int centre = synth_taps / 2 - 1;  // the tap nearest the edge, counted from the first

struct step_table {
    float taps[phases][synth_taps];
};

double bessel_i0(double x) {
    double sum = 1;
    double term = 1;
    for (int k = 1; k < 50; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
        if (term < sum * 1e-17) break;
    }
    return sum;
}

step_table make_step_table() {
    step_table t{};
    const double half = synth_taps / 2.0;
    const double pi = std::acos(-1.0);
    for (int p = 0; p < phases; ++p) {
        const double phase = static_cast<double>(p) / phases;
        double row[synth_taps];
        double sum = 0;
        for (int j = 0; j < synth_taps; ++j) {
            const double x = j - centre - phase;  // the tap's distance from the edge
            const double r = x / half;
            const double window =
                r * r < 1 ? bessel_i0(kaiser_beta * std::sqrt(1 - r * r)) / bessel_i0(kaiser_beta)
                          : 0;
            const double arg = 2 * pi * cutoff * x;
            row[j] = (x == 0 ? 1 : std::sin(arg) / arg) * window;
            sum += row[j];
        }
        // Each row sums to one, so every step reaches its level exactly.
        for (int j = 0; j < synth_taps; ++j) t.taps[p][j] = static_cast<float>(row[j] / sum);
    }
    return t;
}

const step_table& table() {
    static const step_table t = make_step_table();
    return t;
}

std::int64_t whole(const speaker_synth& s) {
    return s.pos * synth_one_sample;
}

// Adds a band-limited step of `delta` at fixed-point position `at` (not before s.pos).
void add_step(speaker_synth& s, std::int64_t at, float delta) {
    const std::int64_t rel = at - whole(s) + (synth_one_sample >> (phase_bits + 1));
    const auto i = static_cast<int>(rel >> synth_frac_bits);
    const auto p = static_cast<int>((rel >> (synth_frac_bits - phase_bits)) & (phases - 1));
    const float* k = table().taps[p];
    float* d = s.steps + i;
    for (int j = 0; j < synth_taps; ++j) d[j] += delta * k[j];
    s.level += delta;
}

std::int64_t edge_position(const speaker_synth& s, std::uint64_t clock) {
    const auto offset = static_cast<unsigned __int128>(clock) * static_cast<unsigned>(s.rate) *
                        static_cast<std::uint64_t>(synth_one_sample) / pit_input_hz;
    return s.wave_start + static_cast<std::int64_t>(offset);
}

// The square wave's edges before fixed-point position `until`.
void run_wave(speaker_synth& s, std::int64_t until) {
    if (!s.sounding) return;
    for (;;) {
        const std::int64_t at = edge_position(s, s.next_clock);
        if (at >= until) return;
        add_step(s, at, s.next_falling ? -2 * synth_amplitude : 2 * synth_amplitude);
        s.next_clock += s.next_falling ? s.divisor - s.high_clocks : s.high_clocks;
        s.next_falling = !s.next_falling;
    }
}

}  // namespace

void synth_start(speaker_synth& s, int sample_rate) {
    table();
    s = speaker_synth{};
    s.rate = sample_rate;
    std::memset(s.steps, 0, sizeof s.steps);
    // A speaker passes no DC: a gentle high-pass at 10 Hz, folded into the summing of steps.
    s.leak = static_cast<float>(std::exp(-2 * std::acos(-1.0) * 10.0 / sample_rate));
}

void synth_change(speaker_synth& s, std::int64_t at, const speaker_state& state) {
    if (at < whole(s)) at = whole(s);
    if (at < s.last_change) at = s.last_change;
    s.last_change = at;
    run_wave(s, at);
    float target = 0;
    s.sounding = false;
    if (state.on && state.mode == 3) {
        // Mode 3 with an odd count stays high one clock longer than low.
        s.divisor = state.divisor;
        s.high_clocks = (state.divisor + 1) / 2;
        const auto low_clocks = static_cast<float>(state.divisor - s.high_clocks);
        if (static_cast<std::uint64_t>(state.divisor) * s.rate > 2 * pit_input_hz) {
            s.sounding = true;
            s.wave_start = at;
            s.next_clock = s.high_clocks;
            s.next_falling = true;
            target = synth_amplitude;
        } else {
            // A tone at or above half the sample rate has nothing audible to band-limit:
            // what is left is its average level.
            target = synth_amplitude * (static_cast<float>(s.high_clocks) - low_clocks) /
                     static_cast<float>(state.divisor);
        }
    }
    if (target != s.level) add_step(s, at, target - s.level);
}

void synth_render(speaker_synth& s, float* out, int frames) {
    run_wave(s, (s.pos + frames) * synth_one_sample);
    for (int n = 0; n < frames; ++n) {
        s.out = s.out * s.leak + s.steps[n];
        if (std::fabs(s.out) < 1e-20f) s.out = 0;  // no denormals in the long tail of silence
        out[n] = s.out;
    }
    std::memmove(s.steps, s.steps + frames, synth_taps * sizeof(float));
    std::memset(s.steps + synth_taps, 0, static_cast<std::size_t>(frames) * sizeof(float));
    s.pos += frames;
}
