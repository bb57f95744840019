// The session recorder beside the key path: what it writes for keys held to a tick's start,
// for the clock moving on by more than a tick between polls, and at the end.
#include "instruments/recorder.h"

#include <gtest/gtest.h>

#include "input/key_hold.h"
#include "pc/keyboard.h"
#include "pc/observer.h"

namespace {

// A poll of the window or the page: its clock's reading, then the held keys.
void poll(std::uint64_t now) {
    observe_clock_read(now);
    key_hold_poll(now);
}

TEST(recorder, writes_each_key_at_the_tick_it_went_in_and_a_stall_where_the_clock_jumped) {
    std::string error;
    ASSERT_TRUE(recorder_attach(nullptr, instrument_context{nullptr, 0, 946728000}, error));
    key_hold_start();
    keyboard_clear();
    poll(1);
    poll(2);
    // Keys that come during tick 3 wait for the first poll of tick 4.
    key_hold_enter(13, 0x1C, 3);
    key_hold_enter('y', 0x15, 3);
    poll(3);
    EXPECT_FALSE(keyboard_ready());
    poll(4);
    EXPECT_TRUE(keyboard_ready());
    poll(5);
    poll(12);  // the program woke late: the runner jumps the same 7 ticks
    key_hold_enter(0, 72, 12);
    poll(13);
    observe_ended(13, true);
    EXPECT_EQ(recorder_text(),
              "time 946728000\n"
              "4 Enter code:121\n"
              "5 stall 7\n"
              "13 Up\n");
}

}  // namespace
