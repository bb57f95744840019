// The BIOS keyboard buffer and the DOS key read on top of it.
#pragma once

#include <cstdint>

// Room for 15 keys, as on the PC; a key pressed when it is full is dropped.
constexpr int keyboard_capacity = 15;

// A key press as the BIOS stores it: its character code (0 for an extended key) and its
// scan code. Returns false when the buffer was full and the key was dropped.
bool keyboard_push(std::uint8_t ascii, std::uint8_t scan);

// True when a code can be read without waiting, including the second code of an extended key.
bool keyboard_ready();

// One code, as DOS function 07h gives it: the character code, or 0 followed on the next read
// by the scan code. Only called when keyboard_ready().
std::uint8_t keyboard_read_code();

void keyboard_clear();
