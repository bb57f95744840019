// The window's machine clock: held while paused, carrying on from the same moment after, and
// blind to the time the process was stopped.
#include "host/pause_clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <csignal>

namespace {

void sleep_ms(long ms) {
    const timespec t{0, ms * 1000000};
    nanosleep(&t, nullptr);
}

class PauseClock : public ::testing::Test {
protected:
    void SetUp() override { pause_start(); }
    void TearDown() override {
        for (pause_reason r : {pause_by_player, pause_by_focus, pause_by_minimise, pause_by_stop})
            pause_set(r, false);
    }
};

TEST_F(PauseClock, StandsStillWhilePausedAndCarriesOnFromTheSameMoment) {
    sleep_ms(5);
    EXPECT_TRUE(pause_set(pause_by_player, true));
    const std::uint64_t held = pause_clock_ns();
    const std::uint64_t excluded = pause_excluded_ns();
    sleep_ms(30);
    EXPECT_EQ(pause_clock_ns(), held);
    const std::uint64_t resumed_wall = pause_wall_ns();
    EXPECT_TRUE(pause_set(pause_by_player, false));
    const std::uint64_t after = pause_clock_ns();
    EXPECT_GE(after, held);
    EXPECT_LE(after - held, pause_wall_ns() - resumed_wall);
    EXPECT_GE(pause_excluded_ns() - excluded, 30000000u);
}

TEST_F(PauseClock, RunsOnlyWhenNoReasonHolds) {
    EXPECT_TRUE(pause_set(pause_by_focus, true));
    EXPECT_FALSE(pause_set(pause_by_minimise, true));
    EXPECT_FALSE(pause_set(pause_by_focus, true));
    EXPECT_FALSE(pause_set(pause_by_focus, false));
    EXPECT_TRUE(pause_active());
    EXPECT_EQ(pause_reasons(), static_cast<unsigned>(pause_by_minimise));
    EXPECT_TRUE(pause_set(pause_by_minimise, false));
    EXPECT_FALSE(pause_active());
}

TEST_F(PauseClock, TimeUntilAContinueSinceTheLastLookDoesNotCount) {
    const std::uint64_t before = pause_clock_ns();
    const std::uint64_t excluded = pause_excluded_ns();
    sleep_ms(40);  // as if stopped
    std::raise(SIGCONT);
    EXPECT_EQ(pause_clock_ns(), before);
    EXPECT_GE(pause_excluded_ns() - excluded, 40000000u);
    // Later looks count again.
    sleep_ms(5);
    EXPECT_GE(pause_clock_ns(), before + 5000000);
}

TEST_F(PauseClock, AContinueWhilePausedIsNotCountedTwice) {
    const std::uint64_t excluded = pause_excluded_ns();
    const std::uint64_t wall = pause_wall_ns();
    pause_set(pause_by_player, true);
    sleep_ms(20);
    std::raise(SIGCONT);
    pause_clock_ns();
    pause_set(pause_by_player, false);
    const std::uint64_t skipped = pause_excluded_ns() - excluded;
    EXPECT_GE(skipped, 20000000u);
    EXPECT_LE(skipped, pause_wall_ns() - wall);  // counted twice, it would exceed the time
}

TEST_F(PauseClock, CtrlZIsTakenAsARequestToPauseThenStop) {
    EXPECT_FALSE(pause_stop_asked());
    std::raise(SIGTSTP);  // taken by the handler: the test does not stop
    EXPECT_TRUE(pause_stop_asked());
    EXPECT_FALSE(pause_stop_asked());
}

TEST_F(PauseClock, AContinueBeforeTheStopIsMadeCancelsItAndLeavesTheClockWhole) {
    // `fg` straight after Ctrl+Z: the continue comes before the program has acted on the stop.
    const std::uint64_t excluded = pause_excluded_ns();
    std::raise(SIGTSTP);
    sleep_ms(20);
    std::raise(SIGCONT);
    ASSERT_TRUE(pause_stop_asked());
    pause_stop_now();  // were the stop still made, the test would stay stopped for good
    // The process never stopped: none of its time is left out.
    pause_clock_ns();
    EXPECT_EQ(pause_excluded_ns(), excluded);
}

}  // namespace
