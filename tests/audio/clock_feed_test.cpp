// A stream written by the clock: where it starts on the device's time line, and how it follows
// a device whose clock is not quite the system's, from what the server reports.
#include "audio/clock_feed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

constexpr int rate = 48000;
constexpr std::int64_t ms = 1000000;
constexpr std::uint64_t delay = 30 * ms;
constexpr std::uint64_t now = 5000 * ms;
constexpr std::int64_t device = 960;  // 20 ms
constexpr std::int64_t pos = 12345;   // frames made so far

std::unique_ptr<speaker_stream> fresh_stream() {
    auto st = std::make_unique<speaker_stream>();
    stream_start(*st, rate);
    return st;
}

std::int64_t frame_of(const speaker_stream& st, std::uint64_t t) {
    return stream_sample_at(st, t) / synth_one_sample;
}

// A report at `at` that finds the device playing `drift_frames` further on than the mapping
// means it to.
device_report report_at(const speaker_stream& st, std::int64_t offset, std::uint64_t at,
                        std::int64_t drift_frames) {
    const std::int64_t meant = frame_of(st, at - delay) + offset;
    const std::int64_t read = meant + device + drift_frames;
    return device_report{static_cast<std::int64_t>(at), read, read + 2400, device};
}

TEST(ClockFeed, StartsWhereTheNextFrameIsHeardTheDelayAfterItsMoment) {
    struct start_case {
        const char* what;
        std::int64_t write_minus_read;  // at the report
        std::int64_t report_age_ns;     // how long before now it was made
        std::int64_t stands_for_ms;     // the next frame's moment, from now
        std::int64_t skip;
    };
    const start_case cases[] = {
        {"an empty queue: heard after the device's 20 ms", 0, 0, -10, 0},
        {"50 ms queued: heard after them and the device", 2400, 0, 40, 0},
        {"a report 10 ms old: 10 ms of its queue has played", 2400, 10 * ms, 30, 0},
        {"ran dry 100 ms ago: those frames are left out", -4800, 0, -10, 4800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto st = fresh_stream();
        const std::int64_t write = 987654;
        const device_report r{static_cast<std::int64_t>(now) - c.report_age_ns,
                              write - c.write_minus_read, write, device};
        const feed_start start = feed_anchor(*st, pos, r, now, delay);
        EXPECT_EQ(start.skip, c.skip);
        EXPECT_EQ(start.offset, write + c.skip - pos);
        const std::uint64_t stands_for =
            static_cast<std::uint64_t>(static_cast<std::int64_t>(now) + c.stands_for_ms * ms);
        EXPECT_NEAR(frame_of(*st, stands_for), pos, 1);
        // A change 10 ms later lands 480 frames later.
        EXPECT_NEAR(frame_of(*st, stands_for + 10 * ms) - frame_of(*st, stands_for), 480, 1);
        // A second on, the device has played a second further, just where the mapping means.
        const std::uint64_t later = now + 1000 * ms;
        const device_report next{r.at_ns + 1000 * ms, r.read + rate, r.write + rate, device};
        EXPECT_EQ(feed_follow(*st, start.offset, next, later, delay), feed_check::steady);
    }
}

TEST(ClockFeed, FollowsADriftAndLeavesWhatIsWithinAMillisecondAlone) {
    struct follow_case {
        std::int64_t drift_frames;
        feed_check expected;
    };
    const follow_case cases[] = {
        {0, feed_check::steady},     {24, feed_check::steady},    {-24, feed_check::steady},
        {96, feed_check::moved},     {-96, feed_check::moved},    {2400, feed_check::moved},
        {2880, feed_check::restart}, {-2880, feed_check::behind},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drift_frames);
        auto st = fresh_stream();
        const feed_start start = feed_anchor(
            *st, pos, device_report{static_cast<std::int64_t>(now), 0, 0, device}, now, delay);
        const std::uint64_t later = now + 1000 * ms;
        const device_report r = report_at(*st, start.offset, later, c.drift_frames);
        const std::int64_t before = frame_of(*st, later);
        EXPECT_EQ(feed_follow(*st, start.offset, r, later, delay), c.expected);
        if (c.expected == feed_check::moved) {
            // Changes now land as much further on as the device has run ahead, and the same
            // report then finds it where it is meant to be.
            EXPECT_EQ(frame_of(*st, later) - before, c.drift_frames);
            EXPECT_EQ(feed_follow(*st, start.offset, r, later, delay), feed_check::steady);
        } else {
            EXPECT_EQ(frame_of(*st, later), before);
        }
    }
}

// A device 0.2 % fast or slow, reported on once a second for two minutes: the mapping follows
// it in steps of a few milliseconds, each change heard within a millisecond of the delay once
// the report has been taken in, and the writing never starts afresh.
TEST(ClockFeed, KeepsTheDelayOfADeviceWhoseClockIsOff) {
    for (const double speed : {1.002, 0.998}) {
        SCOPED_TRACE(speed);
        auto st = fresh_stream();
        const feed_start start = feed_anchor(
            *st, pos, device_report{static_cast<std::int64_t>(now), 0, 0, device}, now, delay);
        // Where the device plays at `t`, on its own clock from the start.
        const std::int64_t heard_at_start = frame_of(*st, now - delay) + start.offset;
        const auto heard = [&](std::uint64_t t) {
            return heard_at_start +
                   static_cast<std::int64_t>(static_cast<double>(t - now) * rate * speed / 1e9);
        };
        int moved = 0;
        for (int second = 1; second <= 120; ++second) {
            const std::uint64_t t = now + static_cast<std::uint64_t>(second) * 1000 * ms;
            const device_report r{static_cast<std::int64_t>(t), heard(t) + device,
                                  heard(t) + device + 2400, device};
            const feed_check check = feed_follow(*st, start.offset, r, t, delay);
            ASSERT_TRUE(check == feed_check::steady || check == feed_check::moved)
                << "at second " << second;
            if (check == feed_check::moved) ++moved;
            EXPECT_NEAR(frame_of(*st, t - delay) + start.offset, heard(t), 48)
                << "at second " << second;
        }
        EXPECT_GT(moved, 100);
    }
}

}  // namespace
