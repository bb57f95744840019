// The one game in progress: lives, score, the next extra life, the player's column, the values
// last drawn on the status panel and the speed factor of the chosen difficulty.
#pragma once

#include <cstdint>

extern std::int16_t lives;
extern std::int32_t score;
extern std::int32_t next_life_score;
extern std::int16_t player_x;
extern std::int32_t prev_score;
extern std::int16_t prev_lives;
extern float enemy_speed_multiplier;
