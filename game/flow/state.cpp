#include "flow/state.h"

// The values a game starts with are the fields' initial values; start-up does not assign them.
std::int16_t lives = 3;
std::int32_t score = 0;
std::int32_t next_life_score = 10000;
std::int16_t player_x = 220;
std::int32_t prev_score = -1;  // -1 differs from every score, so the first call always draws
std::int16_t prev_lives = -1;
float enemy_speed_multiplier = 1.0f;
