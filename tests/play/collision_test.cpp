// The pixel-exact collision test, what a hit costs, and the last life ending the step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "flow/flow.h"
#include "headless/headless.h"
#include "play/move.h"
#include "play/player.h"
#include "play_support.h"

namespace play {
namespace {

using colliding = field;

// The player stands at 220: columns 220 to 233, rows 185 to 198.
constexpr int px = 220;

// A small enemy whose only opaque pixel, at (3, 5) of its sprite, lies on screen at (sx, sy).
void small_with_one_pixel_at(int slot, int sx, int sy) {
    fill_sprite(compy_sprite_data, compy_w * compy_h, 0);
    compy_sprite_data[5 * compy_w + 3] = small_colour;
    enemies[slot] =
        enemy{static_cast<std::int16_t>(sx - 3), static_cast<std::int16_t>(sy - 5), 1, 1};
}

TEST_F(colliding, only_an_opaque_enemy_pixel_on_an_opaque_player_pixel_hits) {
    const struct {
        const char* where;
        int sx, sy;
        bool hits;
    } cases[] = {
        {"top-left corner", px, 185, true},    {"bottom-right corner", px + 13, 198, true},
        {"inside", px + 6, 191, true},         {"row above", px, 184, false},
        {"row below", px + 13, 199, false},    {"column left", px - 1, 190, false},
        {"column right", px + 14, 190, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        SetUp();
        small_with_one_pixel_at(0, c.sx, c.sy);
        EXPECT_FALSE(check_collision());
        EXPECT_EQ(lives, c.hits ? 2 : 3);
        EXPECT_EQ(enemies[0].active == 0, c.hits);
    }
}

TEST_F(colliding, boxes_overlapping_only_where_one_sprite_is_transparent_do_not_hit) {
    // The enemy's one opaque pixel lies outside the player though its box covers the corner.
    small_with_one_pixel_at(0, px - 2, 183);
    ASSERT_GT(enemies[0].x + 7, px);
    ASSERT_GT(enemies[0].y + 12, 185);
    EXPECT_FALSE(check_collision());
    EXPECT_EQ(lives, 3);

    // A solid enemy over a player whose only opaque pixels are its left column.
    SetUp();
    for (int r = 0; r < 14; ++r)
        for (int c = 0; c < 14; ++c) sprite_data[r * 14 + c] = c == 0 ? player_colour : 0;
    put(0, px + 1, 186, 1);
    EXPECT_FALSE(check_collision());
    EXPECT_EQ(lives, 3);
    enemies[0].x = px;
    EXPECT_FALSE(check_collision());
    EXPECT_EQ(lives, 2);
}

TEST_F(colliding, a_hit_erases_and_frees_the_enemy_and_gives_no_points) {
    put(2, px + 3, 180, 2);
    draw_enemy(2);
    EXPECT_FALSE(check_collision());
    EXPECT_EQ(lives, 2);
    EXPECT_EQ(enemies[2].active, 0);
    EXPECT_EQ(count(medium_colour), 0);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(hit_playing, 1);
}

TEST_F(colliding, several_enemies_can_hit_in_one_step_while_lives_remain) {
    put(3, px, 180, 1);
    put(5, 280, 180, 1);  // clear of the player
    put(7, px + 10, 170, 3);
    EXPECT_FALSE(check_collision());
    EXPECT_EQ(lives, 1);
    EXPECT_EQ(enemies[3].active, 0);
    EXPECT_EQ(enemies[5].active, 1);
    EXPECT_EQ(enemies[7].active, 0);
}

TEST_F(colliding, the_hit_that_takes_the_last_life_stops_the_test_at_that_enemy) {
    lives = 2;
    put(1, px, 180, 1);
    put(4, px + 5, 185, 1);
    put(8, px + 8, 170, 3);  // touches too, but is never tested
    draw_enemy(8);
    EXPECT_TRUE(check_collision());
    EXPECT_EQ(lives, 0);
    EXPECT_EQ(enemies[1].active, 0);
    EXPECT_EQ(enemies[4].active, 0);
    EXPECT_EQ(enemies[8].active, 1);
    EXPECT_GT(count(large_colour), 0);
}

// The rule read pixel by pixel: some opaque pixel of the enemy lies on an opaque pixel of the
// player, with positions in 16-bit arithmetic.
bool touches_by_rule(const enemy& e) {
    const enemy_kind k = kind_of(e.size);
    for (int dy = 0; dy < k.h; ++dy)
        for (int dx = 0; dx < k.w; ++dx) {
            const auto sx = static_cast<std::int16_t>(e.x + dx);
            const auto sy = static_cast<std::int16_t>(e.y + dy);
            if (sx < player_x || sx >= player_x + 14 || sy < 185 || sy >= 199) continue;
            if (k.sprite[dy * k.w + dx] != 0 && sprite_data[(sy - 185) * 14 + (sx - player_x)] != 0)
                return true;
        }
    return false;
}

TEST_F(colliding, every_position_around_the_player_hits_as_the_pixels_say) {
    // Sparse sprites, so that near misses and single-pixel touches are common.
    const auto speckle = [](std::uint8_t* data, int count, int step, std::uint8_t colour) {
        for (int i = 0; i < count; ++i) data[i] = i % step == 0 ? colour : 0;
    };
    const struct {
        std::int16_t player, x_from, x_to;
    } lines[] = {{220, 190, 240},
                 {160, 130, 180},
                 {300, 270, 320},
                 // Positions that wrap past 32767 onto a player at the far end of the range.
                 {-32765, 32740, 32767}};
    int hits = 0;
    for (const auto& line : lines)
        for (std::int16_t size = 1; size <= 3; ++size)
            for (int x = line.x_from; x <= line.x_to; ++x)
                for (int y = 120; y <= 200; y += 3) {
                    SetUp();
                    speckle(sprite_data, 14 * 14, 5, player_colour);
                    speckle(compy_sprite_data, compy_w * compy_h, 4, small_colour);
                    speckle(medium_enemy_data, medium_w * medium_h, 7, medium_colour);
                    speckle(large_enemy_data, large_w * large_h, 11, large_colour);
                    player_x = line.player;
                    put(0, x, y, size);
                    const bool expected = touches_by_rule(enemies[0]);
                    hits += expected;
                    EXPECT_FALSE(check_collision());
                    ASSERT_EQ(lives, expected ? 2 : 3) << "size " << size << " at " << x << ", "
                                                       << y << ", player at " << line.player;
                }
    EXPECT_GT(hits, 100);
}

// Slot 0 leaves the field for 250 points (9800 + 250 reaches 10000); slot 1 hits the player.
TEST_F(colliding,
       after_a_hit_the_step_grants_the_extra_life_and_redraws_the_player_unless_it_was_the_last) {
    for (const int lives_before : {2, 1}) {
        SCOPED_TRACE(testing::Message() << lives_before << " lives");
        SetUp();
        lives = static_cast<std::int16_t>(lives_before);
        score = 9800;
        put(0, 290, 199, 2);
        put(1, px + 2, 176, 1);  // falls to 178: rows 178..189
        const bool over = move_enemies();
        EXPECT_EQ(over, lives_before == 1);
        EXPECT_EQ(score, 10050);
        EXPECT_EQ(enemies[1].active, 0);
        EXPECT_EQ(count(small_colour), 0);  // never shows where it hit
        if (over) {
            EXPECT_EQ(lives, 0);
            EXPECT_EQ(next_life_score, 10000);
            EXPECT_EQ(count(player_colour), 0);
        } else {
            EXPECT_EQ(lives, 2);  // one lost, one granted
            EXPECT_EQ(next_life_score, 35000);
            EXPECT_EQ(count(player_colour), 14 * 14);
        }
    }
}

// game_loop returns only when the last life is gone; run in a child process, so that a loop
// that never returns ends at the runner's tick limit instead of hanging the test.
TEST_F(colliding, the_step_that_takes_the_last_life_ends_the_game_before_spawning_and_the_status) {
    const auto child = [this] {
        lives = 1;
        score = 9750;
        prev_lives = 1;
        prev_score = 9750;
        put(0, 290, 199, 2);     // leaves the field for 250 points
        put(1, px + 2, 176, 1);  // hits the player
        headless_set_tick_limit(headless_now() + 50);
        const std::uint16_t seed = 4321;
        crt_srand(seed);
        const std::vector<std::uint8_t> frame(bios_frame_memory(), bios_frame_memory() + 64000);
        const std::uint64_t start = headless_now();

        game_loop();

        const int next_number = crt_rand();
        std::string faults;
        if (headless_now() != start + 1) faults += " not-at-the-first-tick";
        if (lives != 0 || score != 10000) faults += " state";
        if (next_number != draws(seed, 1)[0]) faults += " spawned";
        if (prev_lives != 1 || prev_score != 9750) faults += " status-updated";
        bool status_drawn = false;
        for (int y = 175; y < 200; ++y)
            for (int x = 10; x < 150; ++x) status_drawn |= at(x, y) != 0;
        if (status_drawn) faults += " status-drawn";
        if (!std::equal(frame.begin(), frame.end(), bios_frame_memory())) faults += " presented";
        if (count(player_colour) != 0) faults += " player-redrawn";
        std::fprintf(stderr, "game_loop returned:%s\n",
                     faults.empty() ? " as it should" : faults.c_str());
        std::_Exit(faults.empty() ? 3 : 4);
    };
    EXPECT_EXIT(child(), testing::ExitedWithCode(3), "game_loop returned: as it should");
}

}  // namespace
}  // namespace play
