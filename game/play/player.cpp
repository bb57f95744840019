#include "play/player.h"

#include <cstdint>

#include "gfx/pcx.h"
#include "gfx/screen.h"
#include "play/enemies.h"
#include "play/state.h"
#include "sound/music.h"

namespace {

// True at the first pixel, rows from the top and columns from the left, where an opaque pixel
// of the enemy lies on an opaque pixel of the player. Only the part of the enemy's box over
// the player's box is looked at, as every other pixel is passed over; a box whose positions
// wrap past 32767 is gone through whole.
bool touches_player(const enemy& e) {
    const enemy_kind k = kind_of(e.size);
    int first_dx = 0;
    int end_dx = k.w;
    int first_dy = 0;
    int end_dy = k.h;
    if (e.x + k.w - 1 <= INT16_MAX && e.y + k.h - 1 <= INT16_MAX) {
        first_dx = player_x > e.x ? player_x - e.x : 0;
        if (player_x + sprite_w - e.x < end_dx) end_dx = player_x + sprite_w - e.x;
        first_dy = player_top > e.y ? player_top - e.y : 0;
        if (player_top + sprite_h - e.y < end_dy) end_dy = player_top + sprite_h - e.y;
    }
    for (int dy = first_dy; dy < end_dy; ++dy) {
        for (int dx = first_dx; dx < end_dx; ++dx) {
            const auto sx = static_cast<std::int16_t>(e.x + dx);
            const auto sy = static_cast<std::int16_t>(e.y + dy);
            if (!(player_x <= sx && sx < player_x + sprite_w)) continue;
            if (!(player_top <= sy && sy < player_top + sprite_h)) continue;
            if (k.sprite[dy * k.w + dx] == 0) continue;
            if (sprite_data[(sy - player_top) * sprite_w + (sx - player_x)] == 0) continue;
            return true;
        }
    }
    return false;
}

}  // namespace

void draw_player() {
    draw_sprite(player_x, player_top, sprite_data, sprite_w, sprite_h);
}

void erase_player() {
    draw_rect(player_x, player_top, sprite_w, sprite_h, 0);
}

bool check_collision() {
    for (int i = 0; i < max_enemies; ++i) {
        if (enemies[i].active == 0 || !touches_player(enemies[i])) continue;
        erase_enemy(i);
        --lives;
        enemies[i].active = 0;
        play_hit_sound();
        if (lives <= 0) return true;
    }
    return false;
}
