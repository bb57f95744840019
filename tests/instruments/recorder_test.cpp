// The session recorder beside the key path: what it writes for keys held to a tick's start,
// for the clock moving on by more than a tick between polls, and at the end.
#include "instruments/recorder.h"

#include <gtest/gtest.h>

#include "input/key_hold.h"
#include "pc/keyboard.h"
#include "pc/observer.h"

namespace {

// A poll as the window and the page make it: the clock's move reported, then the held keys in.
void poll(std::uint64_t& polled, std::uint64_t now) {
    if (now != polled) observe_clock_moved(polled, now);
    polled = now;
    key_hold_release(now);
}

TEST(recorder, writes_each_key_at_the_tick_it_went_in_and_a_stall_where_the_clock_jumped) {
    ASSERT_TRUE(recorder_attach(nullptr, 946728000));
    key_hold_start();
    keyboard_clear();
    std::uint64_t polled = 0;
    poll(polled, 1);
    poll(polled, 2);
    // Keys that come during tick 3 wait for the first poll of tick 4.
    EXPECT_TRUE(key_hold_offer(13, 0x1C, 3));
    EXPECT_TRUE(key_hold_offer('y', 0x15, 3));
    poll(polled, 3);
    EXPECT_FALSE(keyboard_ready());
    poll(polled, 4);
    EXPECT_TRUE(keyboard_ready());
    poll(polled, 5);
    poll(polled, 12);  // the program woke late: the runner jumps the same 7 ticks
    EXPECT_TRUE(key_hold_offer(0, 72, 12));
    poll(polled, 13);
    observe_ended(13, true);
    EXPECT_EQ(recorder_text(),
              "time 946728000\n"
              "4 Enter code:121\n"
              "5 stall 7\n"
              "13 Up\n");
}

}  // namespace
