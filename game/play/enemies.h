// The table of ten enemies and the three kinds they come in.
#pragma once

#include <cstdint>

struct enemy {
    std::int16_t x;       // left column; fixed for the enemy's life
    std::int16_t y;       // top row; grows as it falls
    std::int16_t size;    // the kind: 1 small, 2 medium, 3 large
    std::int16_t active;  // 0 when the slot is free
};

constexpr int max_enemies = 10;
extern enemy enemies[max_enemies];

struct enemy_kind {
    std::int16_t w;
    std::int16_t h;
    const std::uint8_t* sprite;
};

// The box and sprite of a kind: 1 and 2 are small and medium, any other value large.
enemy_kind kind_of(std::int16_t size);

// True when two boxes share a pixel: all four strict signed comparisons hold, so boxes that
// only touch do not overlap. Absorption and spawning both test boxes this way.
bool boxes_overlap(std::int16_t ax, std::int16_t ay, std::int16_t aw, std::int16_t ah,
                   std::int16_t bx, std::int16_t by, std::int16_t bw, std::int16_t bh);

void draw_enemy(int i);
void erase_enemy(int i);
