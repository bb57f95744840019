// The BIOS tick as the backends derive it from their clocks.
#include <gtest/gtest.h>

#include "pc/tick_clock.h"

namespace {

TEST(tick_clock, ticks_are_whole_periods_of_65536_timer_cycles) {
    const struct {
        std::uint64_t ns;
        std::uint64_t ticks;
    } cases[] = {
        {0, 0},
        {54925000, 0},  // just short of the first tick (54.9254 ms)
        {54926000, 1},
        {1000000000, 18},           // 18.2065 a second
        {60000000000, 1092},        // a minute: 1092.39
        {86400000000000, 1573042},  // a day of real time: 1573042.4
    };
    for (const auto& c : cases) EXPECT_EQ(ticks_at(c.ns), c.ticks) << c.ns << " ns";
}

TEST(tick_clock, the_moment_of_each_tick_is_exact_and_never_drifts) {
    // Far into a long run the tick still starts on the nanosecond the rate gives it.
    for (std::uint64_t tick : {1ull, 2ull, 18ull, 1000ull, 1573040ull, 100000000ull}) {
        const std::uint64_t at = ns_of_tick(tick);
        EXPECT_EQ(ticks_at(at), tick);
        EXPECT_EQ(ticks_at(at - 1), tick - 1);
    }
    // 1193182 ticks take exactly 65536 seconds.
    EXPECT_EQ(ns_of_tick(1193182), 65536 * ns_per_s);
}

}  // namespace
