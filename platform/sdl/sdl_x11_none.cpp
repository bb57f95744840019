// The window's X11 ways out where there is no X11 (Windows): nothing to watch, as the system
// tells SDL of a window going, which SDL reports as a close.
#include "sdl/sdl_x11.h"
#include "sdl/sdl_x11_display.h"

void sdl_x11_prepare() {}

void sdl_x11_watch(SDL_Window*) {}

bool sdl_x11_window_gone(const SDL_Event&) {
    return false;
}

bool sdl_x11_window_gone() {
    return false;
}

bool sdl_x11_window_kept() {
    return true;
}

bool sdl_x11_no_window_manager() {
    return false;
}

bool sdl_x11_fill_screen(SDL_Window*, bool) {
    return false;
}

bool sdl_x11_filling_screen() {
    return false;
}

void sdl_x11_close() {}

bool sdl_x11_display_open(SDL_Window*) {
    return false;
}

bool sdl_x11_display_active() {
    return false;
}

bool sdl_x11_display_wait(std::uint64_t) {
    return false;
}

bool sdl_x11_display_pending() {
    return false;
}

bool sdl_x11_image_open(int, int, x11_image&) {
    return false;
}

void sdl_x11_image_put(const SDL_Rect*, int) {}

void sdl_x11_image_close() {}
