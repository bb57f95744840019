// Drawing and erasing an enemy of each kind: the box, transparency and clipping.
#include "play/enemies.h"

#include <gtest/gtest.h>

#include "play_support.h"

namespace play {
namespace {

using drawing = field;

constexpr std::uint8_t ground = 7;  // under the enemy, so that what is written shows

// A sprite with holes: every third pixel transparent.
bool hole(int dx, int dy) {
    // The pattern shifts by one column from row to row, so a sprite drawn one pixel off in either
    // direction puts holes in the wrong places.
    return (dx + dy) % 3 == 0;
}

TEST_F(drawing, an_enemy_is_drawn_by_its_kind_with_holes_left_and_erased_box_and_all) {
    const struct {
        int size;
        int w, h;
        std::uint8_t colour;
    } cases[] = {
        {1, 7, 12, small_colour},  {2, 12, 36, medium_colour},
        {3, 20, 60, large_colour}, {0, 20, 60, large_colour},  // any size but 1 and 2 is large
        {4, 20, 60, large_colour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size);
        // Sizes 0 and 4 share the large sprite here, matching the fallback that the last two cases
        // expect of draw_enemy.
        std::uint8_t* data = c.size == 1   ? compy_sprite_data
                             : c.size == 2 ? medium_enemy_data
                                           : large_enemy_data;
        for (int dy = 0; dy < c.h; ++dy)
            for (int dx = 0; dx < c.w; ++dx) data[dy * c.w + dx] = hole(dx, dy) ? 0 : c.colour;
        paint(0, 0, 320, 200, ground);
        put(4, 200, 50, c.size);
        // A copy, compared at the end: drawing and erasing may change the screen but not the
        // enemy's record.
        const enemy before = enemies[4];

        draw_enemy(4);
        int drawn = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                // The far edges are exclusive: size 1 covers columns 200 to 206 and rows 50 to 61.
                const bool inside = x >= 200 && x < 200 + c.w && y >= 50 && y < 50 + c.h;
                const std::uint8_t want = inside && !hole(x - 200, y - 50) ? c.colour : ground;
                ASSERT_EQ(at(x, y), want) << x << "," << y;
                drawn += at(x, y) == c.colour;
            }
        EXPECT_GT(drawn, 0);

        erase_enemy(4);
        // Erasing blackens the holes too, where the ground still showed. Nothing else on the
        // screen is 0, so the count is exactly the box, 7 * 12 = 84 for size 1.
        EXPECT_EQ(count(0), c.w * c.h);
        for (int y = 50; y < 50 + c.h; ++y)
            for (int x = 200; x < 200 + c.w; ++x) ASSERT_EQ(at(x, y), 0) << x << "," << y;

        EXPECT_EQ(enemies[4].x, before.x);
        EXPECT_EQ(enemies[4].y, before.y);
        EXPECT_EQ(enemies[4].size, before.size);
        EXPECT_EQ(enemies[4].active, before.active);
    }
}

TEST_F(drawing, an_enemy_past_the_right_or_bottom_edge_draws_and_erases_only_what_is_on_screen) {
    const struct {
        int x, y;
        int x0, y0, x1, y1;  // what of the large box is on the screen
    } cases[] = {
        {315, 0, 315, 0, 319, 59},       // columns 315 to 334, the screen ends at 319
        {200, 190, 200, 190, 219, 199},  // rows 190 to 249
        {315, 190, 315, 190, 319, 199},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "large at " << c.x << "," << c.y);
        // The bounds are inclusive, hence the + 1: the corner case shows 5 columns by 10 rows, 50
        // pixels.
        const int visible = (c.x1 - c.x0 + 1) * (c.y1 - c.y0 + 1);
        paint(0, 0, 320, 200, ground);
        put(0, c.x, c.y, 3);
        draw_enemy(0);
        // Counts over the whole screen, so a row that ran on past column 319 into the start of the
        // next would make the total too high.
        EXPECT_EQ(count(large_colour), visible);
        for (int y = c.y0; y <= c.y1; ++y)
            for (int x = c.x0; x <= c.x1; ++x) ASSERT_EQ(at(x, y), large_colour) << x << "," << y;
        erase_enemy(0);
        EXPECT_EQ(count(0), visible);
        // Everything outside the visible part must still be ground, so an erase that spilled over
        // the edge would fail here.
        EXPECT_EQ(count(ground), 64000 - visible);
    }
}

}  // namespace
}  // namespace play
