#include "play/spawn.h"

#include "platform.h"
#include "play/enemies.h"

namespace {

// True when an alive enemy of kind k would overlap a box of that kind at (x, 0).
bool blocked_by_same_kind(int i, std::int16_t k, std::int16_t x, std::int16_t w, std::int16_t h) {
    for (int j = 0; j < max_enemies; ++j) {
        const enemy& other = enemies[j];
        if (j == i || other.active == 0 || other.size != k) continue;
        if (boxes_overlap(x, 0, w, h, other.x, other.y, w, h)) return true;
    }
    return false;
}

}  // namespace

void spawn_enemies() {
    for (int i = 0; i < max_enemies; ++i) {
        if (enemies[i].active != 0) continue;
        if (crt_rand() % 20 != 0) continue;
        const auto k = static_cast<std::int16_t>(crt_rand() % 3 + 1);
        const enemy_kind kind = kind_of(k);
        const auto x = static_cast<std::int16_t>(crt_rand() % 155 + 161);
        if (blocked_by_same_kind(i, k, x, kind.w, kind.h)) continue;
        enemies[i] = enemy{x, 0, k, 1};
        return;
    }
}
