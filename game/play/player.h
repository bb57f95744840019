// The player's character on the bottom of the play field, and the pixel-exact collision test.
#pragma once

#include <cstdint>

// The player's top row; the sprite's size is the sheet's (sprite_w x sprite_h, 14 x 14).
constexpr std::int16_t player_top = 185;

void draw_player();
void erase_player();

// Takes a life for every enemy that touches the player; true when the last one is gone.
bool check_collision();
