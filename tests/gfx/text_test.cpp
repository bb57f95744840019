// Text from the ROM font: placement, pitch, clipping and drawing over what is there.
#include "gfx/text.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <utility>

#include "common/font.h"
#include "gfx/screen.h"

namespace {

using point = std::pair<int, int>;

// Where the font puts ink for `ch` with its cell's top-left corner at (x, y), read straight
// from the table, clipped to the screen.
std::set<point> glyph_ink(char ch, int x, int y) {
    std::set<point> ink;
    // A glyph is 8 bytes, one for each row from the top, with bit 0x80 as the leftmost column. 'A'
    // is code 65, so its rows start at byte 520.
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (rom_font_8x8[static_cast<unsigned char>(ch) * 8 + r] & (0x80 >> c))
                if (x + c >= 0 && x + c < 320 && y + r >= 0 && y + r < 200)
                    ink.insert({x + c, y + r});
    return ink;
}

class text : public ::testing::Test {
protected:
    // The buffer needs no clearing here: a new fixture is built for each test, and back starts out
    // all 0.
    void SetUp() override { screen_buffer = back.data(); }
    void TearDown() override { screen_buffer = nullptr; }

    std::set<point> coloured(std::uint8_t colour) const {
        std::set<point> at;
        for (int i = 0; i < 64000; ++i)
            if (back[i] == colour) at.insert({i % 320, i / 320});
        return at;
    }

    std::array<std::uint8_t, 64000> back{};
};

TEST_F(text, characters_advance_eight_pixels_and_spaces_write_nothing) {
    draw_text(20, 30, "A B", 15);
    std::set<point> expected = glyph_ink('A', 20, 30);
    // B stands at 20 + 2 * 8 = 36, because the space takes up a cell although it has no ink.
    expected.merge(glyph_ink('B', 36, 30));
    EXPECT_EQ(coloured(15), expected);
}

TEST_F(text, an_empty_string_draws_nothing) {
    draw_text(0, 0, "", 15);
    draw_bold_text(0, 0, "", 15);
    EXPECT_TRUE(coloured(15).empty());
}

TEST_F(text, text_at_the_right_edge_is_cut_at_column_319) {
    draw_text(300, 0, "PLAY", 14);
    std::set<point> expected = glyph_ink('P', 300, 0);
    expected.merge(glyph_ink('L', 308, 0));
    expected.merge(glyph_ink('A', 316, 0));  // columns 316 to 319 only
    EXPECT_EQ(coloured(14), expected);
    for (const auto& p : coloured(14)) EXPECT_LE(p.first, 319);
}

TEST_F(text, text_near_the_bottom_shows_only_its_top_rows) {
    // From row 196 only the first four of the glyph's eight rows fit on the screen.
    draw_text(0, 196, "E", 15);
    EXPECT_EQ(coloured(15), glyph_ink('E', 0, 196));
    for (const auto& p : coloured(15)) EXPECT_LE(p.second, 199);
}

// Bold is the glyph drawn twice, the second time one column to the right. That makes it up to 9
// pixels wide, which the wider pitch leaves room for. The fifth letter starts at 10 + 4 * 9 = 46,
// and its second copy ends at 47 + 7 = 54.
TEST_F(text, bold_text_doubles_each_column_at_a_nine_pixel_pitch) {
    draw_bold_text(10, 10, "TAMBU", 15);
    std::set<point> expected;
    for (int i = 0; i < 5; ++i) {
        expected.merge(glyph_ink("TAMBU"[i], 10 + 9 * i, 10));
        expected.merge(glyph_ink("TAMBU"[i], 11 + 9 * i, 10));
    }
    const auto ink = coloured(15);
    EXPECT_EQ(ink, expected);
    // Both start beyond the screen on the far side, so the first ink pixel replaces them.
    int left = 320, right = -1;
    for (const auto& p : ink) {
        left = std::min(left, p.first);
        right = std::max(right, p.first);
    }
    EXPECT_GE(left, 10);
    EXPECT_LE(right, 54);  // five cells of nine pixels from column 10
}

TEST_F(text, redrawing_in_colour_0_removes_exactly_the_letters) {
    // The ground is 6, not 0, so that colour 0 afterwards marks just the pixels the second call
    // wrote. The size check below then shows that no pixel is left in 15.
    back.fill(6);
    draw_text(50, 60, "SCORE: 0", 15);
    draw_text(50, 60, "SCORE: 0", 0);
    const auto erased = coloured(0);
    std::set<point> letters;
    for (int i = 0; i < 8; ++i) letters.merge(glyph_ink("SCORE: 0"[i], 50 + 8 * i, 60));
    EXPECT_EQ(erased, letters);
    EXPECT_EQ(coloured(6).size(), 64000u - letters.size());
}

TEST_F(text, codes_beyond_the_table_draw_nothing) {
    // Where plain char is signed, these codes arrive as -56 and -1, so draw_char has to turn away
    // negative codes and not just large ones.
    draw_char(0, 0, static_cast<char>(200), 15);
    draw_char(0, 0, static_cast<char>(255), 15);
    EXPECT_TRUE(coloured(15).empty());
}

}  // namespace
