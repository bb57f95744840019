// draw_sprite: colour 0 is see-through, and the screen's edges cut a sprite off.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "fixtures/pcx_fixture.h"
#include "gfx/pcx.h"

namespace {

using namespace pcx_fixture;
using point = std::pair<int, int>;

// Every pixel that no longer holds the back buffer's starting colour, with its colour.
std::map<point, int> drawn(const screen_capture& s) {
    std::map<point, int> at;
    for (int i = 0; i < pixel_count; ++i)
        if (s.pixels[i] != screen_capture::untouched) at[{i % width, i / width}] = s.pixels[i];
    return at;
}

// A w x h sprite whose pixel in column c, row r is colour 1 + c + 16 r: none is 0.
std::vector<std::uint8_t> numbered(int w, int h) {
    std::vector<std::uint8_t> data;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) data.push_back(static_cast<std::uint8_t>(1 + c + 16 * r));
    return data;
}

// Where a numbered sprite at (x, y) lands, keeping only the columns and rows asked for.
std::map<point, int> numbered_at(int x, int y, int first_col, int last_col, int first_row,
                                 int last_row) {
    std::map<point, int> at;
    for (int r = first_row; r <= last_row; ++r)
        for (int c = first_col; c <= last_col; ++c) at[{x + c, y + r}] = 1 + c + 16 * r;
    return at;
}

TEST(pcx_draw, colour_0_is_left_undrawn) {
    const struct {
        const char* what;
        std::vector<std::uint8_t> data;
        std::map<point, int> expected;
    } cases[] = {
        {"an all-zero sprite writes nothing", std::vector<std::uint8_t>(3 * 2, 0), {}},
        {"only the non-zero pixels are written",
         {0, 7, 0, 9, 0, 255},
         {{{101, 50}, 7}, {{100, 51}, 9}, {{102, 51}, 255}}},
    };
    for (const auto& c : cases) {
        screen_capture screen;
        draw_sprite(100, 50, c.data.data(), 3, 2);
        EXPECT_EQ(drawn(screen), c.expected) << c.what;
    }
}

TEST(pcx_draw, the_screen_edges_cut_a_sprite_off) {
    const struct {
        const char* what;
        std::int16_t x, y;
        std::map<point, int> expected;
    } cases[] = {
        {"wholly inside", 100, 100, numbered_at(100, 100, 0, 13, 0, 13)},
        {"at x = 310 only columns 0..9 show, nothing wraps onto the next row", 310, 100,
         numbered_at(310, 100, 0, 9, 0, 13)},
        {"left of the screen", -4, 100, numbered_at(-4, 100, 4, 13, 0, 13)},
        {"below the bottom", 100, 190, numbered_at(100, 190, 0, 13, 0, 9)},
        {"above the top", 100, -12, numbered_at(100, -12, 0, 13, 12, 13)},
        {"all off screen", 320, 0, {}},
    };
    const auto sprite = numbered(14, 14);
    for (const auto& c : cases) {
        screen_capture screen;
        draw_sprite(c.x, c.y, sprite.data(), 14, 14);
        EXPECT_EQ(drawn(screen), c.expected) << c.what;
    }
}

}  // namespace
