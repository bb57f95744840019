// The session recorder beside the key path: what it writes for keys held to a tick's start,
// for the clock moving on by more than a tick between polls, and at the end.
#include "instruments/recorder.h"

#include <gtest/gtest.h>

#include "input/key_hold.h"
#include "pc/keyboard.h"
#include "pc/observer.h"

namespace {

TEST(recorder, writes_each_key_at_the_tick_it_went_in_and_a_stall_where_the_clock_jumped) {
    ASSERT_TRUE(recorder_attach(nullptr, 946728000));
    key_hold_start();
    keyboard_clear();
    key_hold_poll(1);
    key_hold_poll(2);
    // Keys that come during tick 3 wait for the first poll of tick 4.
    key_hold_enter(13, 0x1C, 3);
    key_hold_enter('y', 0x15, 3);
    key_hold_poll(3);
    EXPECT_FALSE(keyboard_ready());
    key_hold_poll(4);
    EXPECT_TRUE(keyboard_ready());
    key_hold_poll(5);
    key_hold_poll(12);  // the program woke late: the runner jumps the same 7 ticks
    key_hold_enter(0, 72, 12);
    key_hold_poll(13);
    observe_ended(13, true);
    EXPECT_EQ(recorder_text(),
              "time 946728000\n"
              "4 Enter code:121\n"
              "5 stall 7\n"
              "13 Up\n");
}

}  // namespace
