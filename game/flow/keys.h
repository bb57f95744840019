// The key codes the game reads, as DOS gives them: the character code of an ordinary key, or
// for an extended key the scan code that follows its 0.
#pragma once

#include <cstdint>

constexpr std::uint8_t key_enter = 13;
constexpr std::uint8_t key_esc = 27;
constexpr std::uint8_t key_up = 72;  // extended
constexpr std::uint8_t key_left = 75;
constexpr std::uint8_t key_right = 77;
constexpr std::uint8_t key_down = 80;

// A key by the rule of the menus and the frame loop: an extended key's 0 is followed by the
// code that is used.
std::uint8_t read_key_code();
