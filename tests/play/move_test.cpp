// One call of move_enemies: falling speeds, leaving the field with points, the extra life, and
// the bigger enemies absorbing the smaller ones in slot order.
#include "play/move.h"

#include <gtest/gtest.h>

#include "play_support.h"

namespace play {
namespace {

using moving = field;

TEST_F(moving, enemies_fall_by_kind_and_difficulty_with_the_fraction_dropped) {
    put(0, 165, 10, 1);
    put(1, 200, 10, 2);
    put(2, 250, 10, 3);
    // The factor is read at every move, so each difficulty takes effect from its first call.
    const struct {
        float multiplier;
        int small, medium, large;
    } cases[] = {
        {0.5f, 1, 1, 2},  // 1.25, 1.875, 2.5
        {1.0f, 2, 3, 5},  // 2.5, 3.75, 5.0
        {1.5f, 3, 5, 7},  // 3.75, 5.625, 7.5
        {0.5f, 1, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "multiplier " << c.multiplier);
        enemy_speed_multiplier = c.multiplier;
        for (int step = 0; step < 3; ++step) {
            const int y[3] = {enemies[0].y, enemies[1].y, enemies[2].y};
            EXPECT_FALSE(move_enemies());
            EXPECT_EQ(enemies[0].y, y[0] + c.small);
            EXPECT_EQ(enemies[1].y, y[1] + c.medium);
            EXPECT_EQ(enemies[2].y, y[2] + c.large);
        }
    }
    EXPECT_EQ(enemies[0].x, 165);
    EXPECT_EQ(enemies[1].x, 200);
    EXPECT_EQ(enemies[2].x, 250);
    EXPECT_EQ(score, 0);
}

TEST_F(moving, an_enemy_scores_when_it_passes_row_200_and_not_before) {
    const struct {
        int size;
        float multiplier;
        int y, y_after;
        bool alive;
        int points;
    } cases[] = {
        {1, 1.0f, 198, 200, true, 0},  // at 200 nothing of it shows, but it is alive
        {1, 1.0f, 199, 201, false, 200}, {2, 1.0f, 197, 200, true, 0},
        {2, 1.0f, 198, 201, false, 250}, {3, 1.0f, 195, 200, true, 0},
        {3, 1.0f, 196, 201, false, 300}, {3, 1.5f, 199, 206, false, 300},
        {1, 0.5f, 200, 201, false, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " at " << c.y);
        SetUp();
        enemy_speed_multiplier = c.multiplier;
        put(3, 250, c.y, c.size);
        draw_enemy(3);
        EXPECT_FALSE(move_enemies());
        EXPECT_EQ(enemies[3].y, c.y_after);  // a freed slot keeps its last position
        EXPECT_EQ(enemies[3].active != 0, c.alive);
        EXPECT_EQ(score, c.points);
        // Erased where it was; below row 199 there is nothing to draw.
        EXPECT_EQ(count(colour_of(c.size)), 0);
        EXPECT_EQ(count(player_colour), 14 * 14);
    }
}

TEST_F(moving, a_small_enemy_at_195_on_normal_shows_at_197_and_199_and_scores_on_the_third_step) {
    put(0, 250, 195, 1);
    const struct {
        int y;
        int rows_shown;
        int score;
    } steps[] = {{197, 3, 0}, {199, 1, 0}, {201, 0, 200}};
    for (const auto& s : steps) {
        EXPECT_FALSE(move_enemies());
        EXPECT_EQ(enemies[0].y, s.y);
        EXPECT_EQ(count(small_colour), 7 * s.rows_shown) << "at " << s.y;
        EXPECT_EQ(score, s.score);
    }
    EXPECT_EQ(enemies[0].active, 0);
}

TEST_F(moving, an_extra_life_comes_at_10000_and_every_25000_after_that) {
    const struct {
        int score, next;
        int leaving;  // size of an enemy that leaves the field in this step, 0 for none
        int score_after, lives_after, next_after;
    } cases[] = {
        {9800, 10000, 2, 10050, 4, 35000},
        {9800, 10000, 1, 10000, 4, 35000},  // reaching the threshold is enough
        {9700, 10000, 2, 9950, 3, 10000},
        {34800, 35000, 1, 35000, 4, 60000},
        {59999, 60000, 0, 59999, 3, 60000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.score << " of " << c.next);
        SetUp();
        score = c.score;
        next_life_score = c.next;
        if (c.leaving) put(0, 250, 199, c.leaving);
        EXPECT_FALSE(move_enemies());
        EXPECT_EQ(score, c.score_after);
        EXPECT_EQ(lives, c.lives_after);
        EXPECT_EQ(next_life_score, c.next_after);
    }
}

TEST_F(moving, a_score_past_several_thresholds_gives_one_life_per_step) {
    score = 70000;
    const struct { int lives, next; } after[] = {{4, 35000}, {5, 60000}, {6, 85000}, {6, 85000}};
    for (const auto& a : after) {
        EXPECT_FALSE(move_enemies());
        EXPECT_EQ(lives, a.lives);
        EXPECT_EQ(next_life_score, a.next);
    }
}

// A medium enemy at (200, 50) covers columns 200 to 211 and rows 50 to 85; a small one is 7 x 12.
TEST_F(moving, a_bigger_enemy_absorbs_a_smaller_one_whose_box_overlaps_its_own) {
    const struct {
        int x, y;
        bool absorbed;
    } smalls[] = {
        {212, 60, false}, {211, 60, true},  // right edge: touching, then one column in common
        {193, 60, false}, {194, 60, true},  // left edge
        {205, 86, false}, {205, 85, true},  // bottom edge
        {205, 38, false}, {205, 39, true},  // top edge
    };
    for (const auto& s : smalls) {
        SCOPED_TRACE(testing::Message() << "small at " << s.x << "," << s.y);
        SetUp();
        put(0, 200, 50, 2);
        put(1, s.x, s.y, 1);
        draw_enemy(1);
        EXPECT_FALSE(move_enemies());
        EXPECT_EQ(enemies[1].active == 0, s.absorbed);
        EXPECT_EQ(enemies[1].y, s.absorbed ? s.y : s.y + 2);
        EXPECT_EQ(count(small_colour) == 0, s.absorbed);
        EXPECT_EQ(enemies[0].active, 1);
        EXPECT_EQ(enemies[0].y, 53);
        EXPECT_EQ(score, 0);  // no points for an absorbed enemy
    }
}

TEST_F(moving, enemies_of_one_kind_never_absorb_each_other) {
    for (int size = 1; size <= 3; ++size) {
        SCOPED_TRACE(testing::Message() << "size " << size);
        SetUp();
        put(0, 200, 50, size);
        put(1, 203, 52, size);
        EXPECT_FALSE(move_enemies());
        EXPECT_EQ(enemies[0].active, 1);
        EXPECT_EQ(enemies[1].active, 1);
    }
}

TEST_F(moving, a_large_enemy_absorbs_every_smaller_one_it_overlaps_in_its_turn) {
    put(0, 200, 50, 3);   // columns 200..219, rows 50..109
    put(1, 210, 70, 2);   // inside
    put(2, 202, 100, 1);  // inside, lower down
    put(3, 230, 70, 1);   // clear of it
    EXPECT_FALSE(move_enemies());
    EXPECT_EQ(enemies[1].active, 0);
    EXPECT_EQ(enemies[2].active, 0);
    EXPECT_EQ(enemies[3].active, 1);
    EXPECT_EQ(count(medium_colour), 0);
    EXPECT_EQ(count(small_colour), 7 * 12);
}

// A large enemy overlaps a medium one, which overlaps a small one that the large one misses.
TEST_F(moving, slot_order_decides_a_chain_of_absorptions) {
    const struct {
        int large, medium, small;
        bool small_survives;
    } orders[] = {
        {1, 0, 2, false},  // the medium one's turn first: it takes the small one, then is taken
        {0, 1, 2, true},   // the large one's turn first: the medium one is gone before its turn
        {2, 0, 1, false},
        {0, 2, 1, true},
    };
    for (const auto& o : orders) {
        SCOPED_TRACE(testing::Message()
                     << "large " << o.large << ", medium " << o.medium << ", small " << o.small);
        SetUp();
        put(o.large, 200, 100, 3);   // columns 200..219, rows 100..159
        put(o.medium, 215, 120, 2);  // columns 215..226
        put(o.small, 224, 130, 1);   // columns 224..230: touches the medium, not the large
        EXPECT_FALSE(move_enemies());
        EXPECT_EQ(enemies[o.medium].active, 0);
        EXPECT_EQ(enemies[o.small].active != 0, o.small_survives);
        EXPECT_EQ(enemies[o.large].active, 1);
        EXPECT_EQ(count(medium_colour), 0);
        EXPECT_EQ(count(small_colour), o.small_survives ? 7 * 12 : 0);
    }
}

TEST_F(moving, an_absorption_sees_earlier_slots_after_their_move_and_later_ones_before) {
    const struct {
        const char* what;
        int small_slot, small_y;
        int medium_slot, medium_y;
        bool absorbed;
        int small_y_after;
    } cases[] = {
        // The small one moves first, from touching (48 + 12 = 60) into the medium box at 60.
        {"an earlier slot has moved", 0, 48, 1, 60, true, 50},
        // The medium one is tested at 50 (rows 50..85) before it moves onto the small one.
        {"the absorber has not moved yet", 1, 86, 0, 50, false, 88},
        // A later slot is taken where it stands and does not move.
        {"a later slot has not moved", 1, 60, 0, 50, true, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        put(c.small_slot, 205, c.small_y, 1);
        put(c.medium_slot, 200, c.medium_y, 2);
        EXPECT_FALSE(move_enemies());
        EXPECT_EQ(enemies[c.small_slot].active == 0, c.absorbed);
        EXPECT_EQ(enemies[c.small_slot].y, c.small_y_after);
        EXPECT_EQ(count(small_colour) == 0, c.absorbed);
    }
}

}  // namespace
}  // namespace play
