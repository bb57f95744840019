// What the window keeps from one start to the next (fullscreen, its size, the volume and the
// mute, in the settings file) and what this run's command line says over it, which wins for
// the run without being saved. The volume's keys and the title that shows it for a moment.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "host/window_options.h"

// Reads the settings file (a file that cannot be used is named once on standard error and
// left aside) and lays this run's options over it.
void settings_start(const window_options& options);

// The size to open the window at (0 x 0: the default for the screen) and whether fullscreen.
void settings_window(int& w, int& h, bool& fullscreen);

// The gain the sound plays at now, 0 to 1.
float settings_gain();

// F8 mutes and unmutes, F9 and F10 turn the sound down and up by a tenth (and unmute); true
// when `key` was one of them. The game never sees these keys.
bool settings_key(SDL_Keycode key, bool repeat, std::uint64_t now_ns);

// The binding (settings_key_binding) the player gave `key` in the settings file, or -1. A
// bound key means its binding's key and nothing else; every key keeps its own meaning too
// unless it is bound to another.
int settings_bound(SDL_Keycode key);

// What binding_mute, binding_volume_down or binding_volume_up does, as F8, F9 or F10.
void settings_sound_key(int binding, bool repeat, std::uint64_t now_ns);

// The player toggled fullscreen; `w` x `h` is the window's size when not fullscreen.
void settings_fullscreen(bool on);
void settings_window_size(int w, int h);

// The window's title: the volume for a moment after a change, else ZANTOR, or
// ZANTOR (paused).
const char* settings_title(bool paused, std::uint64_t now_ns);

// The volume ("volume 50 %", "muted") while the title shows it after a change, else nullptr.
const char* settings_notice(std::uint64_t now_ns);

// Saves what this run changed since the file was read or last written.
void settings_end();
