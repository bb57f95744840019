// The key codes the game reads, as DOS gives them: the character code of an ordinary key, or
// for an extended key the scan code that follows its 0.
#pragma once

#include <cstdint>

#include "platform.h"

constexpr std::uint8_t key_enter = char_enter;
constexpr std::uint8_t key_esc = char_esc;
constexpr std::uint8_t key_up = scan_up;  // extended
constexpr std::uint8_t key_left = scan_left;
constexpr std::uint8_t key_right = scan_right;
constexpr std::uint8_t key_down = scan_down;

// A key by the rule of the menus and the frame loop: an extended key's 0 is followed by the
// code that is used.
std::uint8_t read_key_code();
