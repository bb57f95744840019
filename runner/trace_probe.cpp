// What the headless runner's trace tells of the game at every present.
#include <cstdio>
#include <string>

#include "instruments/trace.h"
#include "play/enemies.h"
#include "play/state.h"

// Replaces what out held with bare JSON members, no braces around them.
void trace_describe_game(std::string& out) {
    char buf[128];
    std::snprintf(buf, sizeof buf,
                  "\"lives\":%d,\"score\":%ld,\"next_life_score\":%ld,\"player_x\":%d,"
                  "\"multiplier\":%g,\"enemies\":[",
                  lives, static_cast<long>(score), static_cast<long>(next_life_score), player_x,
                  static_cast<double>(enemy_speed_multiplier));
    out = buf;
    // Inactive enemies are written too, so an entry's place in the array is its slot: the third is
    // enemies[2].
    for (int i = 0; i < max_enemies; ++i) {
        const enemy& e = enemies[i];
        // The comma precedes each entry but the first, so none trails.
        std::snprintf(buf, sizeof buf, "%s[%d,%d,%d,%d]", i ? "," : "", e.x, e.y, e.size, e.active);
        out += buf;
    }
    out += "]";
}
