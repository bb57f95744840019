// The game's course: start-up, the title menu, one game, the game-over prompt, and the one
// orderly way out.
#pragma once

#include <cstdint>

// Releases the back buffer, stops the music, restores text mode and ends with status 0.
[[noreturn]] void quit_game();

// Gets the back buffer if there is none yet and clears it, then draws the divider, the title
// words and the logo: what start-up and a replay both put on a fresh screen.
void build_screen();

// Returns once PLAY and a difficulty were chosen; EXIT ends the program.
void show_menu();

// Runs one game, a step per tick; returns when the last life is lost. Esc ends the program.
void game_loop();

// The prompt after the last life: Y or y sets up a new game and returns; N, n, Esc end.
void game_over();
