// The speaker's sound as the window backend renders it: the pitch of a count, the hit's 200 Hz,
// no aliasing even for high notes, clean starts, stops and changes, the level, and changes at
// the very sample (and fraction of one) they are given.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "audio/speaker_synth.h"
#include "tone_analysis.h"

namespace {

using namespace signal_check;

speaker_state tone(std::uint32_t divisor) {
    return speaker_state{true, divisor, 3};
}
constexpr speaker_state silence{false, 2711, 3};

std::int64_t at_sample(double position) {
    return std::llround(position * synth_one_sample);
}

// Renders `frames` samples in the uneven blocks an audio callback asks for, with `changes`
// (at sample positions) applied on the way.
struct timed_change {
    double at;
    speaker_state state;
};

samples render(int rate, std::size_t frames, std::initializer_list<timed_change> changes) {
    auto s = std::make_unique<speaker_synth>();
    synth_start(*s, rate);
    samples out(frames);
    auto next = changes.begin();
    std::size_t done = 0;
    int block = 480;
    while (done < frames) {
        const int n = static_cast<int>(std::min<std::size_t>(block, frames - done));
        while (next != changes.end() && next->at < static_cast<double>(done + n)) {
            synth_change(*s, at_sample(next->at), next->state);
            ++next;
        }
        synth_render(*s, out.data() + done, n);
        done += n;
        block = block == 480 ? 333 : 480;
    }
    return out;
}

TEST(synth, a_count_sounds_at_1193182_hz_over_it) {
    const struct {
        int rate;
        std::uint32_t divisor;
    } cases[] = {
        {48000, 5965},  // the hit, 200.03 Hz
        {48000, 3043},  // G4, the tune's lowest
        {48000, 2711},  // A4
        {48000, 1810},  // E5, its highest
        {44100, 2281},  // C5 on a 44.1 kHz device
        {48000, 751},   // play_note(18) after the 16-bit cut, 1588.8 Hz
        {48000, 100},   // 11931.8 Hz
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.divisor << " at " << c.rate);
        const auto x = render(c.rate, c.rate * 2, {{100.25, tone(c.divisor)}});
        const double want = 1193182.0 / c.divisor;
        EXPECT_NEAR(pitch_hz(x, c.rate, c.rate / 10) / want, 1.0, 1e-5);
    }
}

TEST(synth, nothing_sounds_but_the_harmonics_of_the_note) {
    const struct {
        int rate;
        std::uint32_t divisor;
    } cases[] = {
        {48000, 5965}, {48000, 2711}, {48000, 1810}, {44100, 1810},
        {48000, 600},  {48000, 300},  {44100, 300},  {48000, 100},
    };
    for (const auto& c : cases) {
        const auto x = render(c.rate, 1 << 17, {{7.5, tone(c.divisor)}});
        const double alias = worst_alias_db(x, c.rate, 1193182.0 / c.divisor, 4096, 1 << 16);
        EXPECT_LT(alias, -40) << c.divisor << " at " << c.rate;
        // What the band-limited steps achieve, well beyond what the ear asks.
        EXPECT_LT(alias, -60) << c.divisor << " at " << c.rate;
    }

    // The same measure finds what a square wave of whole-sample steps folds back.
    samples naive(1 << 17);
    for (std::size_t i = 0; i < naive.size(); ++i)
        naive[i] = std::fmod(i * 659.22 / 48000, 1.0) < 0.5 ? synth_amplitude : -synth_amplitude;
    EXPECT_GT(worst_alias_db(naive, 48000, 659.22, 4096, 1 << 16), -40);
}

TEST(synth, starts_stops_and_changes_of_pitch_put_nothing_above_the_band) {
    // Every kind of change, at odd fractions of a sample, inside one window of 2048 samples.
    const auto x = render(48000, 8192,
                          {{4100.3, tone(2711)},
                           {4400.77, tone(1810)},
                           {4700.5, tone(1810)},
                           {5000.1, tone(5965)},
                           {5400.9, silence},
                           {5600.42, tone(3043)}});
    const auto mag = spectrum(x, 3900, 2048);
    double total = 0;
    double above = 0;
    for (std::size_t i = 0; i < mag.size(); ++i) {
        total += mag[i] * mag[i];
        if (i > (mag.size() - 1) * 0.94) above += mag[i] * mag[i];  // above 0.47 of the rate
    }
    // Whole-sample steps leave about -29 dB up there; the harmonics' own tails leave -75.
    EXPECT_LT(10 * std::log10(above / total), -60);

    // Silence is silence: nothing before the first change, and nothing long after the last.
    const auto y = render(48000, 48000, {{1000, tone(2711)}, {3000.5, silence}});
    for (std::size_t i = 0; i < 1000; ++i) ASSERT_EQ(y[i], 0.0f) << i;
    for (std::size_t i = 40000; i < y.size(); ++i) ASSERT_LT(std::fabs(y[i]), 1e-4f) << i;
}

TEST(synth, plays_at_minus_12_dbfs_and_never_near_full_scale) {
    const auto x =
        render(48000, 48000, {{10, tone(2711)}, {20000, tone(1810)}, {30000, tone(5965)}});
    EXPECT_NEAR(rms_db(x, 1000, 16384), -12.04, 0.2);
    EXPECT_NEAR(rms_db(x, 30100, 16384), -12.04, 0.2);
    float peak = 0;
    for (float v : x) peak = std::max(peak, std::fabs(v));
    EXPECT_LT(20 * std::log10(peak), -8);
}

TEST(synth, a_tone_the_ear_cannot_hear_makes_no_whistle) {
    // play_note(65535) loads 18 (66 kHz); 40 and 49 lie above half of 48 kHz as well.
    for (const std::uint32_t divisor : {18u, 40u, 49u}) {
        SCOPED_TRACE(divisor);
        const auto x = render(48000, 48000, {{100, tone(divisor)}});
        EXPECT_LT(rms_db(x, 4800, 32768), -60);
    }
}

TEST(synth, a_change_takes_effect_at_its_own_fraction_of_a_sample) {
    for (const double at : {2000.0, 2000.25, 2000.5, 2000.875}) {
        SCOPED_TRACE(at);
        const auto x = render(48000, 8000, {{at, tone(2711)}, {at + 1500.3, silence}});
        const auto t = transitions(x, 48000);
        ASSERT_EQ(t.size(), 2u);
        EXPECT_TRUE(t[0].start);
        EXPECT_NEAR(t[0].at, at + synth_lag, 0.1);
        EXPECT_FALSE(t[1].start);
        EXPECT_NEAR(t[1].at, at + 1500.3 + synth_lag, 0.1);
    }

    // A tone written while one sounds starts its wave afresh, high, as the counter does when
    // it is given a control byte and a count: the first fall comes half a period later.
    const double change = 3000.4;
    const auto x = render(48000, 8000, {{100, tone(2711)}, {change, tone(1810)}});
    const auto fall = change + synth_lag + 905.0 / 1193182 * 48000;
    std::size_t i = static_cast<std::size_t>(change + synth_lag) + 2;
    while (!(x[i - 1] >= 0 && x[i] < 0)) ++i;
    EXPECT_NEAR(i - 1 + x[i - 1] / (x[i - 1] - x[i]), fall, 0.1);
}

}  // namespace
