// Screenshots: the window saves one on PrintScreen, the player's own request.
#pragma once

#include <cstdint>

// Saves the 320 x 200 screen (palette indices) in the pictures folder as two PNGs: the true
// pixels with their 5:6 shape recorded, and a 1600 x 1200 copy with every pixel 5 x 6. Says on
// standard error where they went, or why they could not be written. nullptr: a black screen.
void screenshot_save(const std::uint8_t* frame);
