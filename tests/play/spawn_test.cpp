// spawn_enemies: which slot is filled, with what, how many random numbers each slot takes, and
// when an enemy of the same kind blocks the new one.
#include "play/spawn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "play_support.h"

namespace play {
namespace {

using spawning = field;

bool chance(int r) {
    return r % 20 == 0;
}
int kind_from(int r) {
    return r % 3 + 1;
}
int column_from(int r) {
    return r % 155 + 161;
}

TEST_F(spawning, with_every_slot_alive_nothing_is_drawn_from_the_generator) {
    for (int i = 0; i < max_enemies; ++i) put(i, 161 + 15 * i, 150, 1);
    enemy before[max_enemies];
    std::copy(std::begin(enemies), std::end(enemies), before);
    EXPECT_EQ(draws_taken(1, spawn_enemies), 0);
    for (int i = 0; i < max_enemies; ++i) {
        EXPECT_EQ(enemies[i].x, before[i].x);
        EXPECT_EQ(enemies[i].y, before[i].y);
    }
}

TEST_F(spawning, a_free_slot_takes_one_number_for_a_failed_chance_and_three_for_a_success) {
    // Slot 0 fails its chance, slot 1 wins it and is filled; the call ends there.
    const auto seed = seed_where(4, [](const auto& r) { return !chance(r[0]) && chance(r[1]); });
    const auto r = draws(seed, 4);
    EXPECT_EQ(draws_taken(seed, spawn_enemies), 1 + 3);
    EXPECT_EQ(enemies[0].active, 0);
    EXPECT_EQ(enemies[1].active, 1);
    EXPECT_EQ(enemies[1].size, kind_from(r[2]));
    EXPECT_EQ(enemies[1].x, column_from(r[3]));
    EXPECT_EQ(enemies[1].y, 0);
    for (int i = 2; i < max_enemies; ++i) EXPECT_EQ(enemies[i].active, 0) << "slot " << i;
    EXPECT_EQ(count(0), 64000);  // a new enemy is drawn only once it has moved
}

TEST_F(spawning, alive_slots_are_passed_over_without_a_number) {
    // Slots 0 to 4 are alive low in the field, where they block nothing.
    for (int i = 0; i < 5; ++i) put(i, 161 + 30 * i, 150, 1 + i % 3);
    const auto seed = seed_where(3, [](const auto& r) { return chance(r[0]); });
    const auto r = draws(seed, 3);
    EXPECT_EQ(draws_taken(seed, spawn_enemies), 3);
    EXPECT_EQ(enemies[5].active, 1);
    EXPECT_EQ(enemies[5].size, kind_from(r[1]));
    EXPECT_EQ(enemies[5].x, column_from(r[2]));
}

TEST_F(spawning, no_free_slot_winning_its_chance_leaves_the_table_as_it_was) {
    put(2, 200, 40, 2);
    const auto seed =
        seed_where(9, [](const auto& r) { return std::none_of(r.begin(), r.end(), chance); });
    EXPECT_EQ(draws_taken(seed, spawn_enemies), 9);
    for (int i = 0; i < max_enemies; ++i) EXPECT_EQ(enemies[i].active, i == 2) << "slot " << i;
}

// Slot 0 wins its chance; its candidate, kind k at column x, meets an alive enemy of kind k put
// in slot 9 at (x + dx, y). Slot 1 wins its chance too and gets a fresh kind and column, of
// another kind, so that nothing blocks it.
TEST_F(spawning, an_enemy_of_the_same_kind_within_a_box_of_the_candidate_blocks_it) {
    const auto seed = seed_where(6, [](const auto& r) {
        return chance(r[0]) && chance(r[3]) && kind_from(r[1]) != kind_from(r[4]);
    });
    const auto r = draws(seed, 6);
    const int k = kind_from(r[1]);
    const int x = column_from(r[2]);
    const enemy_kind kind = kind_of(static_cast<std::int16_t>(k));
    const int w = kind.w, h = kind.h;
    const struct {
        int dx, y;
        bool blocks;
    } cases[] = {
        {0, 0, true},         {0, h - 1, true},   {0, h, false},  // fallen by a full height
        {w - 1, 5, true},     {w, 5, false},                      // to the right
        {-w + 1, 5, true},    {-w, 5, false},                     // to the left
        {w - 1, h - 1, true}, {-w, h - 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << k << " at " << x << ", other at dx " << c.dx << " y " << c.y);
        SetUp();
        put(9, x + c.dx, c.y, k);
        const int taken = draws_taken(seed, spawn_enemies);
        if (c.blocks) {
            EXPECT_EQ(taken, 6);
            EXPECT_EQ(enemies[0].active, 0);
            EXPECT_EQ(enemies[1].active, 1);
            EXPECT_EQ(enemies[1].size, kind_from(r[4]));
            EXPECT_EQ(enemies[1].x, column_from(r[5]));
        } else {
            EXPECT_EQ(taken, 3);
            EXPECT_EQ(enemies[0].active, 1);
            EXPECT_EQ(enemies[0].x, x);
            EXPECT_EQ(enemies[1].active, 0);
        }
    }
}

TEST_F(spawning, enemies_of_other_kinds_and_freed_slots_never_block) {
    const auto seed = seed_where(3, [](const auto& r) { return chance(r[0]); });
    const auto r = draws(seed, 3);
    const int k = kind_from(r[1]);
    const int x = column_from(r[2]);
    put(5, x, 0, k % 3 + 1);
    put(6, x, 0, (k + 1) % 3 + 1);
    put(7, x, 0, k);
    enemies[7].active = 0;
    EXPECT_EQ(draws_taken(seed, spawn_enemies), 3);
    EXPECT_EQ(enemies[0].active, 1);
    EXPECT_EQ(enemies[0].x, x);
    EXPECT_EQ(enemies[0].size, k);
}

TEST_F(spawning, new_enemies_stand_on_row_0_between_columns_161_and_315) {
    int lowest = 400, highest = 0, kinds[4] = {};
    for (std::uint32_t seed = 0; seed < 3000; ++seed) {
        for (auto& e : enemies) e.active = 0;
        crt_srand(static_cast<std::uint16_t>(seed));
        spawn_enemies();
        for (const auto& e : enemies) {
            if (!e.active) continue;
            ASSERT_EQ(e.y, 0);
            ASSERT_GE(e.size, 1);
            ASSERT_LE(e.size, 3);
            ++kinds[e.size];
            lowest = std::min<int>(lowest, e.x);
            highest = std::max<int>(highest, e.x);
        }
    }
    EXPECT_EQ(lowest, 161);
    EXPECT_EQ(highest, 315);
    for (int k = 1; k <= 3; ++k) EXPECT_GT(kinds[k], 0) << "kind " << k;
}

}  // namespace
}  // namespace play
