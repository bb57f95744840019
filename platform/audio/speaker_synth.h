// The PC speaker as sound: timer channel 2's square wave, built from band-limited steps so
// that no pitch aliases and no start, stop or change of pitch clicks. Pure arithmetic, no
// audio device: the window backend's audio callback, the tests and the benchmark share it.
#pragma once

#include <cstdint>

#include "pc/speaker_ports.h"

// Sample positions are fixed point: whole samples in the high bits, the fraction below.
constexpr int synth_frac_bits = 24;
constexpr std::int64_t synth_one_sample = std::int64_t{1} << synth_frac_bits;

// The most frames one call of synth_render produces.
constexpr int synth_block = 4096;
// Taps of the band-limited step, and how many samples the sound lags the changes by: a step
// is half made at the centre of its taps, less half a sample for summing them.
constexpr int synth_taps = 32;
constexpr double synth_lag = synth_taps / 2 - 1.5;

// Peak of the square wave: -12 dBFS, leaving room for the steps' overshoot.
constexpr float synth_amplitude = 0.25f;

struct speaker_synth {
    int rate = 0;
    std::int64_t pos = 0;          // the next sample to render, in whole samples
    std::int64_t last_change = 0;  // fixed-point position of the latest change

    // The square wave, as the counter drives it.
    bool sounding = false;
    std::uint32_t divisor = 0;
    std::uint32_t high_clocks = 0;  // the first half of each period, output high
    std::int64_t wave_start = 0;    // fixed-point position where the wave last restarted
    std::uint64_t next_clock = 0;   // timer clocks from wave_start to the next edge
    bool next_falling = true;
    float level = 0;  // the level the steps so far have reached

    float steps[synth_block + synth_taps];  // band-limited step differences still to sum
    float out = 0;                          // the summing, slightly leaky so DC dies away
    float leak = 1;
};

void synth_start(speaker_synth& s, int sample_rate);

// From fixed-point position `at` on the speaker does what `state` says. Changes take effect in
// the order they are made: a position before the latest change, or before the next sample to
// render, counts as that. `at` must lie before the end of the next render.
// A change that leaves the speaker sounding restarts the wave high, as the counter restarts
// when a tone's control byte and count are written.
void synth_change(speaker_synth& s, std::int64_t at, const speaker_state& state);

// The next `frames` samples (at most synth_block), as floats in -1..1.
void synth_render(speaker_synth& s, float* out, int frames);
