// Game controllers through SDL's game controller API, plugged in before start or while
// playing, as the keyboard (input/pad_keys.h). Times are on the machine's clock.
#pragma once

#include <SDL.h>

#include <cstdint>

// Opens the controllers' subsystem.
void sdl_pad_open();

// Takes a controller event; gives true for a press of Guide (pause). While the machine is
// paused only Guide counts.
bool sdl_pad_event(const SDL_Event& e, std::uint64_t now_ns, bool paused);

// The machine runs again: the stick counts from where it was moved to while paused.
void sdl_pad_resume(std::uint64_t now_ns);

// The typematic repeat of a held direction; gives when the next one is due (UINT64_MAX: none).
std::uint64_t sdl_pad_repeat(std::uint64_t now_ns);

// A joystick of any kind is there.
bool sdl_pad_present();

void sdl_pad_close();
