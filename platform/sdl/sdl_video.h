// The window's picture: the frame memory in a window at the 4:3 shape of a monitor of the time.
#pragma once

#include <SDL.h>

// Opens the display and the window at its default size, or ends the program saying why.
void sdl_video_open();

SDL_Window* sdl_video_window();

// Brings the window up to date with the frame memory (blank outside the graphics mode).
void sdl_video_refresh();

// The window changed size: its pixels are fetched again and all drawn.
void sdl_video_resized();

// The window was exposed: its pixels are right but are sent again.
void sdl_video_exposed();

void sdl_video_toggle_fullscreen();

// Paused: the title says so and the picture is dimmed; resumed: as before.
void sdl_video_paused(bool paused);

void sdl_video_close();
