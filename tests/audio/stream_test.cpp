// Changes travelling from the program to the audio callback: each sounds at the sample of its
// moment, whatever rhythm the device asks for buffers in, and none is lost when the device is
// late, slow, stalled or swamped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/speaker_stream.h"
#include "tone_analysis.h"

namespace {

using namespace signal_check;

constexpr int rate = 48000;
constexpr int frames = 480;                    // 10 ms, as the window backend asks
constexpr std::uint64_t buffer_ns = 10000000;  //
constexpr std::uint64_t ms = 1000000;
// The program's clock starts 0.777 s after the audio side's.
constexpr std::uint64_t clock_gap = 777 * ms;

constexpr speaker_state on{true, 2711, 3};
constexpr speaker_state off{false, 2711, 3};

struct change {
    std::uint64_t pushed;  // on the audio side's clock
    std::uint64_t late;    // how long after its moment it was pushed, as a tick's can be
};

// Runs callbacks at `callbacks` and pushes `changes` (alternately on and off, starting on) in
// time order; returns the sound.
struct run_result {
    samples sound;
    std::vector<transition> heard;
    std::uint32_t pending = 0;
};

run_result run(const std::vector<std::uint64_t>& callbacks, const std::vector<change>& changes) {
    auto st = std::make_unique<speaker_stream>();
    stream_start(*st, rate);
    run_result r;
    std::vector<std::int16_t> buf(frames);
    std::size_t next = 0;
    for (const std::uint64_t now : callbacks) {
        for (; next < changes.size() && changes[next].pushed <= now; ++next) {
            const auto& c = changes[next];
            stream_push(*st, next % 2 ? off : on, c.pushed - c.late - clock_gap, c.pushed);
        }
        stream_fill(*st, buf.data(), frames, now);
        for (const auto v : buf) r.sound.push_back(v / 32767.0f);
    }
    r.heard = transitions(r.sound, rate);
    r.pending = stream_pending(*st);
    return r;
}

// Changes every 25 to 45 ms from `from` to `to`.
std::vector<change> changes_between(std::uint64_t from, std::uint64_t to) {
    std::vector<change> c;
    std::uint64_t t = from;
    for (int i = 0; t < to; ++i) {
        c.push_back({t, i % 3 == 1 ? 300000u : 0u});  // every third one a tick's, 0.3 ms late
        t += (25 + (i * 7) % 21) * ms + 12345;
    }
    return c;
}

// Where each change was heard, in samples, against where its moment puts it.
std::vector<double> misplacement(const run_result& r, const std::vector<change>& changes) {
    std::vector<double> off_by;
    EXPECT_EQ(r.heard.size(), changes.size());
    const std::size_t n = std::min(r.heard.size(), changes.size());
    const auto moment = [&](std::size_t i) {
        return static_cast<double>(changes[i].pushed - changes[i].late) * rate / 1e9;
    };
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_EQ(r.heard[i].start, i % 2 == 0) << i;
        off_by.push_back(r.heard[i].at - r.heard[0].at - (moment(i) - moment(0)));
    }
    return off_by;
}

// From a change being made to it being heard, for a device that plays sample n at
// `first_callback` + n / rate + `paused`.
double latency_ms(const transition& heard, const change& made, std::uint64_t first_callback,
                  double paused_ms = 0) {
    const double played = (heard.at - synth_lag) / rate * 1e3 + paused_ms;
    return played - static_cast<double>(made.pushed - first_callback) / 1e6;
}

TEST(stream, every_change_sounds_at_the_sample_of_its_moment) {
    // The device fills two buffers at once as it starts, then asks every 10 ms, up to 1.3 ms
    // late and never the same twice running.
    const std::uint64_t start = 5000 * ms;
    std::vector<std::uint64_t> callbacks = {start, start};
    const std::uint64_t lateness[] = {700000, 200000, 1300000, 0, 900000, 400000, 1100000};
    for (int k = 1; k < 300; ++k) callbacks.push_back(start + k * buffer_ns + lateness[k % 7]);
    const auto changes = changes_between(start + 100 * ms, start + 2900 * ms);

    const auto r = run(callbacks, changes);
    for (const double d : misplacement(r, changes)) EXPECT_NEAR(d, 0, 0.25);
    // Sound comes about two buffers after the change: one being played, one being filled.
    for (std::size_t i = 0; i < r.heard.size(); ++i)
        EXPECT_LT(latency_ms(r.heard[i], changes[i], start), 25);
}

TEST(stream, a_change_taken_in_late_sounds_at_once_and_the_others_keep_their_time) {
    const std::uint64_t start = 1000 * ms;
    std::vector<std::uint64_t> callbacks;
    for (int k = 0; k < 200; ++k) callbacks.push_back(start + k * buffer_ns);
    auto changes = changes_between(start + 100 * ms, start + 1900 * ms);
    changes[10].late = 40 * ms;  // a tick taken in 40 ms after it came

    const auto r = run(callbacks, changes);
    const auto d = misplacement(r, changes);
    for (std::size_t i = 0; i < d.size(); ++i) {
        if (i == 10) {
            // Not in the past: at the start of the buffer filled next after it was made.
            EXPECT_GT(d[i], 30e-3 * rate);
            EXPECT_LT(d[i], 40e-3 * rate);
        } else {
            EXPECT_NEAR(d[i], 0, 0.25) << i;
        }
    }
}

TEST(stream, a_device_slower_than_the_clock_lets_changes_wait_in_their_places) {
    // SDL's file-writing driver takes 10.27 ms for each 10 ms buffer.
    const std::uint64_t start = 1000 * ms;
    std::vector<std::uint64_t> callbacks;
    for (int k = 0; k < 1300; ++k) callbacks.push_back(start + k * 10270000ull);
    const auto changes = changes_between(start + 100 * ms, start + 12000 * ms);

    const auto r = run(callbacks, changes);
    for (const double d : misplacement(r, changes)) EXPECT_NEAR(d, 0, 0.25);
}

TEST(stream, after_a_stall_the_sound_catches_up_with_the_program) {
    const std::uint64_t start = 1000 * ms;
    std::vector<std::uint64_t> callbacks;
    for (int k = 0; k < 100; ++k) callbacks.push_back(start + k * buffer_ns);
    for (int k = 150; k < 300; ++k) callbacks.push_back(start + k * buffer_ns);  // 0.5 s later
    const auto changes = changes_between(start + 100 * ms, start + 2900 * ms);
    const auto r = run(callbacks, changes);
    ASSERT_FALSE(r.heard.empty());
    EXPECT_EQ(r.pending, 0u);
    // What was made during the stall is past when it ends and sounds at once; what comes after
    // sounds as soon as if nothing had happened.
    EXPECT_LT(latency_ms(r.heard.back(), changes.back(), start, 500), 25);
    EXPECT_EQ(r.heard.back().start, changes.size() % 2 == 1);
}

TEST(stream, a_device_slower_than_the_clock_falls_no_more_than_a_second_behind) {
    // 4 % slow: 10.4 ms for each 10 ms buffer, for 40 s.
    const std::uint64_t start = 1000 * ms;
    const std::uint64_t period = 10400000;
    std::vector<std::uint64_t> callbacks;
    for (int k = 0; k < 4000; ++k) callbacks.push_back(start + k * period);
    const auto changes = changes_between(start + 100 * ms, start + 40000 * ms);
    const auto r = run(callbacks, changes);
    ASSERT_EQ(r.heard.size(), changes.size()) << "every change heard on its own";
    double worst = 0;
    for (std::size_t i = 0; i < r.heard.size(); ++i) {
        // Sample n is played when the device has taken n / 480 buffers.
        const double played = start + (r.heard[i].at - synth_lag) / frames * period;
        worst = std::max(worst, (played - static_cast<double>(changes[i].pushed)) / 1e6);
    }
    EXPECT_GT(worst, 900);
    EXPECT_LT(worst, 1100);
}

TEST(stream, a_full_ring_keeps_the_newest_state) {
    auto st = std::make_unique<speaker_stream>();
    stream_start(*st, rate);
    std::vector<std::int16_t> buf(frames);
    stream_fill(*st, buf.data(), frames, 0);
    for (std::uint64_t i = 0; i < 3 * stream_capacity; ++i)
        stream_push(*st, i % 2 ? on : off, i * 1000, i * 1000);  // ends on
    samples sound;
    for (int k = 1; k < 20; ++k) {
        stream_fill(*st, buf.data(), frames, k * buffer_ns);
        for (const auto v : buf) sound.push_back(v / 32767.0f);
    }
    EXPECT_EQ(stream_pending(*st), 0u);
    EXPECT_GT(pitch_hz(sound, rate, sound.size() / 2), 439);

    // And the ring carries changes again.
    stream_push(*st, off, 200 * ms, 200 * ms);
    for (int k = 20; k < 40; ++k) stream_fill(*st, buf.data(), frames, k * buffer_ns);
    for (const auto v : buf) EXPECT_EQ(v, 0);
}

}  // namespace
