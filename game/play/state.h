// The one game in progress: lives, score, the next extra life, the player's column, the values
// last drawn on the status panel and the speed factor of the chosen difficulty.
#pragma once

#include <cstdint>

// The values every game starts with: the fields' values at load and the ones a replay sets.
constexpr std::int16_t start_lives = 3;
constexpr std::int32_t start_score = 0;
constexpr std::int32_t start_next_life_score = 10000;
constexpr std::int16_t start_player_x = 220;
constexpr std::int32_t undrawn = -1;  // differs from every score and lives, so the next draw draws

extern std::int16_t lives;
extern std::int32_t score;
extern std::int32_t next_life_score;
extern std::int16_t player_x;
extern std::int32_t prev_score;
extern std::int16_t prev_lives;
extern float enemy_speed_multiplier;

// Puts the start values back for a new game, in the order lives, score, prev_lives,
// prev_score, next_life_score, player_x. The speed factor is the next menu's to set.
void reset_game_state();
