// The window's capture tools: screenshots on PrintScreen, and the session recorded as a key
// script that the headless runner replays step for step (ZANTOR_RECORD=FILE).
#pragma once

#include <cstdint>

// Opens the recording named by ZANTOR_RECORD, if set; true when the session is recorded.
bool capture_record_open();

// Writes the recording's first line: the clock at start, in seconds since 1970.
void capture_record_time(std::int64_t seconds);

// While recording, takes a key from the player and holds it for the next tick (true); the
// caller puts it into the keyboard buffer itself otherwise (false).
bool capture_hold_key(std::uint8_t ascii, std::uint8_t scan);

// At each poll: the held keys go into the keyboard buffer through `push` once their tick has
// passed, and are written down at the tick they went in.
void capture_poll(bool (*push)(std::uint8_t ascii, std::uint8_t scan));

void capture_record_close();

// Saves the 320 x 200 screen (palette indices) in the pictures folder as two PNGs: the true
// pixels with their 5:6 shape recorded, and a 1600 x 1200 copy with every pixel 5 x 6. Says on
// standard error where they went, or why they could not be written. nullptr: a black screen.
void capture_screenshot(const std::uint8_t* frame);
