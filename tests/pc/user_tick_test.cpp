// The user timer tick (vector 1Ch): once per tick, to whichever handler held the vector when
// the tick passed.
#include <gtest/gtest.h>

#include "headless/headless.h"
#include "platform.h"

namespace {

int calls = 0;
interrupt_handler previous = nullptr;

void counting_handler() {
    ++calls;
    previous();
}

class user_tick : public ::testing::Test {
protected:
    void SetUp() override {
        calls = 0;
        previous = dos_get_vect(vector_user_tick);
    }
    void TearDown() override { dos_set_vect(vector_user_tick, previous); }
};

TEST_F(user_tick, each_tick_that_passes_runs_the_handler_once_at_the_next_poll) {
    dos_set_vect(vector_user_tick, counting_handler);
    headless_advance_clock(3);
    EXPECT_EQ(calls, 0);  // nothing polled yet
    dos_key_waiting();
    EXPECT_EQ(calls, 3);
    dos_key_waiting();
    EXPECT_EQ(calls, 3);
}

TEST_F(user_tick, ticks_before_a_handler_is_installed_are_not_handed_to_it) {
    // A slow start-up (a window opening, an audio device found) passes ticks with no poll;
    // they were the previous handler's, so a tune installed afterwards starts on time.
    headless_advance_clock(19);
    dos_set_vect(vector_user_tick, counting_handler);
    dos_key_waiting();
    EXPECT_EQ(calls, 0);
    headless_advance_clock(8);
    dos_key_waiting();
    EXPECT_EQ(calls, 8);
}

// A program that takes its handler off (stopping its music) counts on none of its work coming
// afterwards, so ticks not yet delivered then are dropped rather than run late.
TEST_F(user_tick, ticks_still_undelivered_when_a_handler_is_removed_never_reach_it) {
    dos_set_vect(vector_user_tick, counting_handler);
    headless_advance_clock(2);
    dos_set_vect(vector_user_tick, previous);
    dos_key_waiting();
    EXPECT_EQ(calls, 0);
}

}  // namespace
