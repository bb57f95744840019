#include "play/player.h"

#include "flow/state.h"
#include "gfx/pcx.h"
#include "gfx/screen.h"
#include "play/enemies.h"
#include "sound/music.h"

namespace {

// True at the first pixel, rows from the top and columns from the left, where an opaque pixel
// of the enemy lies on an opaque pixel of the player.
bool touches_player(const enemy& e) {
    const enemy_kind k = kind_of(e.size);
    for (std::int16_t dy = 0; dy < k.h; ++dy) {
        for (std::int16_t dx = 0; dx < k.w; ++dx) {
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
