#include "common/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace {

constexpr int first_printable = 32;
constexpr int last_printable = 126;

// Characters allowed to reach into the bottom row; everywhere else it is kept free so that
// consecutive text lines never touch.
constexpr std::string_view below_baseline = "gjpqy,;_";

std::array<std::uint8_t, 8> glyph(int code) {
    std::array<std::uint8_t, 8> rows{};
    std::copy_n(std::begin(rom_font_8x8) + 8 * code, rows.size(), rows.begin());
    return rows;
}

bool has_ink(int code) {
    const auto rows = glyph(code);
    return std::any_of(rows.begin(), rows.end(), [](std::uint8_t r) { return r != 0; });
}

int pixels_apart(char a, char b) {
    const auto rows_a = glyph(a);
    const auto rows_b = glyph(b);
    int apart = 0;
    for (int r = 0; r < 8; ++r) {
        apart += std::popcount(static_cast<unsigned>(rows_a[r] ^ rows_b[r]));
    }
    return apart;
}

TEST(RomFont, SpaceIsBlankAndEveryOtherPrintableCharacterHasInk) {
    EXPECT_FALSE(has_ink(' '));
    for (int c = first_printable + 1; c <= last_printable; ++c) {
        EXPECT_TRUE(has_ink(c)) << "'" << static_cast<char>(c) << "'";
    }
}

TEST(RomFont, NoTwoPrintableCharactersLookAlike) {
    for (int a = first_printable; a <= last_printable; ++a) {
        for (int b = a + 1; b <= last_printable; ++b) {
            EXPECT_NE(glyph(a), glyph(b))
                << "'" << static_cast<char>(a) << "' and '" << static_cast<char>(b) << "'";
        }
    }
}

// Being different is not enough for the pairs a player could misread in a score or a menu.
TEST(RomFont, EasilyConfusedCharactersDifferInSeveralPixels) {
    struct pair {
        char a, b;
    };
    constexpr pair pairs[] = {{'0', 'O'}, {'1', 'l'}, {'1', 'I'}, {'l', 'I'}, {'5', 'S'},
                              {'8', 'B'}, {'2', 'Z'}, {'O', 'Q'}, {'c', 'o'}, {'(', '<'},
                              {')', '>'}, {'g', 'q'}, {'g', 'y'}, {'|', 'l'}};
    constexpr int min_apart = 4;
    for (const auto& [a, b] : pairs) {
        EXPECT_GE(pixels_apart(a, b), min_apart) << "'" << a << "' and '" << b << "'";
    }
}

// The glyphs carry their own spacing: the rightmost column is always left empty.
TEST(RomFont, RightmostColumnIsBlankInEveryGlyph) {
    for (int c = 0; c < 128; ++c) {
        for (std::uint8_t r : glyph(c)) EXPECT_EQ(r & 0x01, 0) << "code " << c;
    }
}

TEST(RomFont, OnlyDescendersAndLowPunctuationUseTheBottomRow) {
    for (int c = first_printable; c <= last_printable; ++c) {
        const bool uses_bottom_row = glyph(c)[7] != 0;
        const bool allowed = below_baseline.find(static_cast<char>(c)) != std::string_view::npos;
        EXPECT_EQ(uses_bottom_row, allowed) << "'" << static_cast<char>(c) << "'";
    }
}

// With the top row first and bit 7 leftmost, a slash starts further right at the top than at the
// bottom; flipping either order would draw it as a backslash.
TEST(RomFont, SlashRisesToTheRight) {
    const auto slash = glyph('/');
    ASSERT_NE(slash[0], 0);
    ASSERT_NE(slash[6], 0);
    EXPECT_GT(std::countl_zero(slash[0]), std::countl_zero(slash[6]));
}

}  // namespace
