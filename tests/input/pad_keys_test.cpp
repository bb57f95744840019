// A game controller as the keyboard: each button's codes, the typematic repeat of a held
// direction, the stick's hysteresis, and no burst of repeats after a gap.
#include "input/pad_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pc/keyboard.h"

namespace {

constexpr std::uint64_t ms = 1000000;

std::vector<int> read_all() {
    std::vector<int> codes;
    while (keyboard_ready()) codes.push_back(keyboard_read_code());
    return codes;
}

class pad : public ::testing::Test {
protected:
    void SetUp() override {
        keyboard_clear();
        pad_reset();
    }
};

TEST_F(pad, each_button_gives_the_codes_of_its_key) {
    const struct {
        pad_button button;
        std::vector<int> codes;
    } cases[] = {
        {pad_button::up, {0, 72}},    {pad_button::down, {0, 80}}, {pad_button::left, {0, 75}},
        {pad_button::right, {0, 77}}, {pad_button::a, {13}},       {pad_button::start, {13}},
        {pad_button::b, {27}},        {pad_button::back, {27}},    {pad_button::y, {'y'}},
        {pad_button::guide, {}},
    };
    for (const auto& c : cases) {
        pad_reset();
        const bool pause = pad_press(c.button, 0);
        pad_release(c.button, 10 * ms);
        EXPECT_EQ(pause, c.button == pad_button::guide) << static_cast<int>(c.button);
        EXPECT_EQ(read_all(), c.codes) << static_cast<int>(c.button);
    }
}

TEST_F(pad, a_held_direction_repeats_after_half_a_second_then_at_10_9_a_second) {
    pad_press(pad_button::right, 0);
    EXPECT_EQ(pad_repeat(499 * ms), pad_repeat_delay_ns);
    EXPECT_EQ(read_all().size(), 2u);  // the press alone
    EXPECT_EQ(pad_repeat(500 * ms), 500 * ms + pad_repeat_period_ns);
    EXPECT_EQ(read_all(), (std::vector<int>{0, 77}));
    // A second repeat one period later; buttons other than directions never repeat.
    pad_press(pad_button::a, 550 * ms);
    pad_repeat(500 * ms + pad_repeat_period_ns);
    EXPECT_EQ(read_all(), (std::vector<int>{13, 0, 77}));
    pad_release(pad_button::right, 700 * ms);
    EXPECT_EQ(pad_repeat(2000 * ms), UINT64_MAX);
    EXPECT_TRUE(read_all().empty());
}

TEST_F(pad, the_last_direction_pressed_repeats_and_releasing_it_stops_the_repeat) {
    pad_press(pad_button::left, 0);
    pad_press(pad_button::right, 100 * ms);
    read_all();
    pad_repeat(600 * ms);
    EXPECT_EQ(read_all(), (std::vector<int>{0, 77}));
    pad_release(pad_button::right, 650 * ms);
    EXPECT_EQ(pad_repeat(1500 * ms), UINT64_MAX);  // Left is still held but, as on a keyboard,
    EXPECT_TRUE(read_all().empty());               // does not take the repeat back
}

TEST_F(pad, after_a_long_gap_a_held_direction_repeats_once_not_for_every_missed_period) {
    pad_press(pad_button::down, 0);
    read_all();
    const std::uint64_t next = pad_repeat(10000 * ms);
    EXPECT_EQ(read_all(), (std::vector<int>{0, 80}));
    EXPECT_EQ(next, 10000 * ms + pad_repeat_period_ns);
}

TEST_F(pad, the_stick_presses_past_half_way_and_lets_go_only_within_a_quarter) {
    const struct {
        std::int16_t x, y;
        std::vector<int> codes;
    } steps[] = {
        {16000, 0, {}},                   // not yet half-way
        {16384, 0, {0, 77}},              // Right pressed
        {9000, 0, {}},                    // still held: no second press
        {20000, 0, {}},                   //
        {8000, 0, {}},                    // let go
        {20000, 0, {0, 77}},              // pressed again
        {0, -32768, {0, 72}},             // Right let go, Up pressed
        {-32768, 32767, {0, 75, 0, 80}},  // Up let go; Left and Down pressed together
    };
    std::uint64_t t = 0;
    for (const auto& s : steps) {
        pad_stick(s.x, s.y, t += 10 * ms);
        EXPECT_EQ(read_all(), s.codes) << s.x << "," << s.y;
    }
}

TEST_F(pad, the_stick_and_the_d_pad_together_are_one_held_direction) {
    pad_press(pad_button::left, 0);
    pad_stick(-32768, 0, 10 * ms);           // already held by the d-pad: no second press
    pad_release(pad_button::left, 20 * ms);  // still held by the stick: it goes on repeating
    pad_repeat(520 * ms);
    EXPECT_EQ(read_all(), (std::vector<int>{0, 75, 0, 75}));
    pad_stick(0, 0, 600 * ms);  // now let go of wholly, so the stick presses it anew
    pad_stick(-32768, 0, 700 * ms);
    EXPECT_EQ(read_all(), (std::vector<int>{0, 75}));
}

}  // namespace
