// The keyboard buffer and the DOS key read on top of it.
#include "pc/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "input/script.h"

namespace {

// Empties the buffer by asking keyboard_ready before each read. The result holds codes, not keys:
// an extended key adds two entries, so its size equals the number of keys only when none is
// extended.
std::vector<int> read_all() {
    std::vector<int> codes;
    while (keyboard_ready()) codes.push_back(keyboard_read_code());
    return codes;
}

// Three keys give four codes. The scan codes pushed with 'y' and 13 never appear, since a non-zero
// character is delivered alone.
TEST(keyboard, characters_come_as_one_code_and_extended_keys_as_zero_then_scan_code) {
    keyboard_clear();
    keyboard_push('y', 0x15);
    keyboard_push(0, 77);  // Right
    keyboard_push(13, 0x1C);
    EXPECT_EQ(read_all(), (std::vector<int>{'y', 0, 77, 13}));
}

// A reader that polls before each read depends on this: if ready turned false after the 0, the 72
// would stay behind and be taken for a character later.
TEST(keyboard, the_second_code_of_an_extended_key_is_ready_without_a_new_press) {
    keyboard_clear();
    keyboard_push(0, 72);
    EXPECT_EQ(keyboard_read_code(), 0);
    EXPECT_TRUE(keyboard_ready());
    EXPECT_EQ(keyboard_read_code(), 72);
    EXPECT_FALSE(keyboard_ready());
}

TEST(keyboard, a_script_code_of_zero_comes_as_zero_then_a_scan_code_of_zero) {
    // A 0 always announces a scan code, so code:0 reads as ext:0 does: two codes, not one.
    for (const char* word : {"code:0", "ext:0"}) {
        SCOPED_TRACE(word);
        script_key k{};
        ASSERT_TRUE(parse_script_key(word, k));
        keyboard_clear();
        keyboard_push(k.ascii, k.scan);
        // The 'y' marks where the zero key ends. If its scan code of 0 were swallowed, the result
        // would be 0, 'y' instead of 0, 0, 'y'.
        keyboard_push('y', 0x15);
        EXPECT_EQ(read_all(), (std::vector<int>{0, 0, 'y'}));
    }
}

TEST(keyboard, holds_fifteen_keys_and_drops_the_sixteenth) {
    keyboard_clear();
    // Fills the buffer with 'a' to 'o', all with scan code 0, so that each key yields one code and
    // the number of codes read equals the number of keys held.
    for (int i = 0; i < keyboard_capacity; ++i) EXPECT_TRUE(keyboard_push('a' + i, 0));
    EXPECT_FALSE(keyboard_push('!', 0));
    const auto codes = read_all();
    ASSERT_EQ(codes.size(), 15u);
    // Checking both ends shows that the refused '!' neither pushed out the oldest key nor replaced
    // the newest.
    EXPECT_EQ(codes.front(), 'a');
    EXPECT_EQ(codes.back(), 'a' + 14);
    EXPECT_TRUE(keyboard_push('z', 0));  // room again once read
}

}  // namespace
