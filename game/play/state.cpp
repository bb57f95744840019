#include "play/state.h"

// A game at start-up begins from these initial values; start-up itself assigns nothing.
std::int16_t lives = start_lives;
std::int32_t score = start_score;
std::int32_t next_life_score = start_next_life_score;
std::int16_t player_x = start_player_x;
std::int32_t prev_score = undrawn;
std::int16_t prev_lives = undrawn;
float enemy_speed_multiplier = 1.0f;

void reset_game_state() {
    lives = start_lives;
    score = start_score;
    prev_lives = undrawn;
    prev_score = undrawn;
    next_life_score = start_next_life_score;
    player_x = start_player_x;
}
