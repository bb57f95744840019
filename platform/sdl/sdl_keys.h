// The window's keyboard: the keys that give no character by SDL's key codes, characters by
// the system's text input, into the keyboard buffer (held to a tick start while recording).
#pragma once

#include <SDL.h>

#include <cstdint>

// The codes of a key that gives no character (Enter, the arrows, F1...); false for any other.
// With Num Lock off the keypad's keys are the cursor keys.
bool sdl_key_special(SDL_Keycode key, Uint16 mod, std::uint8_t& ascii, std::uint8_t& scan);

// A key from the player, the keyboard's or the controller's.
void sdl_key_push(std::uint8_t ascii, std::uint8_t scan);

// The printable characters of a text input event, one key each.
void sdl_key_text(const char* text);
