// The test controller: a virtual one the tests drive by lines in a FIFO, through SDL's real
// path to controller events (sdl_pad.h).
#pragma once

// ZANTOR_TEST_PAD=FIFO: plugs in a virtual controller driven by the lines written to FIFO,
// once the controllers' subsystem is open (sdl_pad_open).
void sdl_test_pad_open();

// Applies what the test has written since the last call; SDL's events follow.
void sdl_test_pad_input();

void sdl_test_pad_close();
