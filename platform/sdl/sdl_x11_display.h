// The window's connection to an X display, used directly where SDL would look at it a dozen
// times a wake: the wait sleeps on the connection itself, the events are read only when
// something came, and the picture goes through shared memory with no round trip after a put.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "video/pixels.h"

// Takes the window's display when it is on X11; false elsewhere (Wayland, Windows), where
// SDL's own waits and window surface serve.
bool sdl_x11_display_open(SDL_Window* window);
bool sdl_x11_display_active();

// Sleeps `ns` nanoseconds or until the display sends something or a signal comes. True when
// the display has something to read, found without reading from it.
bool sdl_x11_display_wait(std::uint64_t ns);

// The display has sent something: events already read and queued, or bytes on the connection.
bool sdl_x11_display_pending();

// The window's pixels in memory the X server reads itself.
struct x11_image {
    std::uint32_t* pixels;
    int pitch;  // in pixels
    int w, h;
    pixel_layout layout;
};

// A new image of the window's size in pixels; false when the display offers no shared memory
// or no 32-bit pixels of 8-bit channels (a remote display), where SDL's surface serves.
bool sdl_x11_image_open(int w, int h, x11_image& image);

// Sends the image's rectangles to the window. The image always holds the latest picture and
// every part drawn is put again, so the server reading it late only shows a newer picture.
void sdl_x11_image_put(const SDL_Rect* rects, int count);

void sdl_x11_image_close();
