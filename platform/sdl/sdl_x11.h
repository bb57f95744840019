// The window's ways out on X11 that SDL leaves to Xlib, whose default ends the program with a
// dump of the protocol error: another program destroying the window is taken as the close
// button, and a broken connection ends the program with one line. And fullscreen on a display
// without a window manager, where SDL's request for it goes unanswered.
#pragma once

#include <SDL.h>

// Takes over Xlib's error handlers, before SDL opens the display: SDL puts in front of them
// a handler of its own that passes errors on, and puts back at its end those it found.
void sdl_x11_prepare();

// Watches for the window's destruction; does nothing when the window is not on X11.
void sdl_x11_watch(SDL_Window* window);

// The window has been destroyed by someone else, as an event or an error has shown.
bool sdl_x11_window_gone(const SDL_Event& e);
bool sdl_x11_window_gone();

// The window is still there to be destroyed. SDL cannot destroy one that is gone: it hides
// the window first and, its look at a window that is gone failing, may wait for ever for the
// news that it was hidden (as it did under a window manager, `xdotool windowclose`).
bool sdl_x11_window_kept();

// An X display without a window manager: fullscreen is then sdl_x11_fill_screen's.
bool sdl_x11_no_window_manager();

// Fullscreen on an X display without a window manager, where nobody answers SDL's request
// for it (the window kept its size and place while SDL drew at the screen's, cropped): the
// window is moved and sized over the whole screen, and back to where it was. False, doing
// nothing, where a window manager (or another system) does fullscreen itself.
bool sdl_x11_fill_screen(SDL_Window* window, bool on);

// The window fills the screen so now.
bool sdl_x11_filling_screen();

// Takes in the answers to the last requests, after the window is destroyed.
void sdl_x11_close();
