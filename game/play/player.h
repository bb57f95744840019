// The player's character on the bottom of the play field, and the pixel-exact collision test.
#pragma once

constexpr int player_top = 185;
constexpr int player_size = 14;

void draw_player();
void erase_player();

// Takes a life for every enemy that touches the player; true when the last one is gone.
bool check_collision();
