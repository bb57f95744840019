/*
 * Advances the enemy table by one step, slot by slot, and settles score and lives. Each enemy
 * swallows smaller ones before it falls, so a victim in a later slot neither moves nor scores in
 * this step. Collisions are tested only after all have moved.
 */
#include "play/move.h"

#include "play/enemies.h"
#include "play/player.h"
#include "play/state.h"

namespace {

// Worked out afresh every move, in double precision, truncated toward zero: 1.875 falls 1.
std::int16_t falling_speed(std::int16_t size) {
    const double speed = static_cast<double>(size + 1) * 1.25 * enemy_speed_multiplier;
    return static_cast<std::int16_t>(speed);
}

std::int32_t points_for(std::int16_t size) {
    if (size == 1) return 200;
    if (size == 2) return 250;
    return 300;
}

// Slot i swallows every alive smaller enemy whose box overlaps its own, without points.
void absorb_smaller(int i) {
    const enemy& big = enemies[i];
    const enemy_kind big_kind = kind_of(big.size);
    for (int j = 0; j < max_enemies; ++j) {
        const enemy& small = enemies[j];
        if (j == i || small.active == 0 || !(small.size < big.size)) continue;
        const enemy_kind small_kind = kind_of(small.size);
        if (!boxes_overlap(big.x, big.y, big_kind.w, big_kind.h, small.x, small.y, small_kind.w,
                           small_kind.h))
            continue;
        erase_enemy(j);
        enemies[j].active = 0;
    }
}

}  // namespace

bool move_enemies() {
    for (int i = 0; i < max_enemies; ++i) {
        if (enemies[i].active == 0) continue;
        absorb_smaller(i);
        erase_enemy(i);
        enemy& e = enemies[i];
        e.y = static_cast<std::int16_t>(e.y + falling_speed(e.size));
        // Row 200 is already below the screen but still counts as falling: a large enemy at factor
        // 1 moves 5 rows, stays alive at 200 and scores at 205.
        if (e.y <= 200) {
            draw_enemy(i);
        } else {
            score += points_for(e.size);
            e.active = 0;
        }
    }
    if (check_collision()) return true;
    // One test is enough: ten enemies earn at most 3000 points a step, far below 25000.
    if (score >= next_life_score) {
        ++lives;
        next_life_score += 25000;
    }
    // Erasing enemy boxes may have blanked parts of the player.
    draw_player();
    return false;
}
