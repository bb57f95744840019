/*
 * Holds the shared enemy table and maps a size to one box and sprite, so drawing and erasing cover
 * the same area.
 */
#include "play/enemies.h"

#include "gfx/pcx.h"
#include "gfx/screen.h"

enemy enemies[max_enemies];

enemy_kind kind_of(std::int16_t size) {
    if (size == 1) return enemy_kind{compy_w, compy_h, compy_sprite_data};
    if (size == 2) return enemy_kind{medium_w, medium_h, medium_enemy_data};
    return enemy_kind{large_w, large_h, large_enemy_data};
}

bool boxes_overlap(std::int16_t ax, std::int16_t ay, std::int16_t aw, std::int16_t ah,
                   std::int16_t bx, std::int16_t by, std::int16_t bw, std::int16_t bh) {
    // A box at 170, 7 wide, and one at 177 fail on 177 < 177.
    return ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah;
}

void draw_enemy(int i) {
    const enemy& e = enemies[i];
    const enemy_kind k = kind_of(e.size);
    draw_sprite(e.x, e.y, k.sprite, k.w, k.h);
}

void erase_enemy(int i) {
    const enemy& e = enemies[i];
    const enemy_kind k = kind_of(e.size);
    // Clears the full box, including other sprites' pixels inside it.
    draw_rect(e.x, e.y, k.w, k.h, 0);
}
