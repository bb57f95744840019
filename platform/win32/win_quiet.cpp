// What the window backend has on Linux and Windows lacks: no X11 to watch (Windows tells SDL
// of a window going, which SDL reports as a close), and no PulseAudio (the sound goes
// through SDL's audio thread, to WASAPI).
#include "audio/pulse_feed.h"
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

bool pulse_open(speaker_stream&, int, const pulse_setting&) {
    return false;
}

void pulse_feed(speaker_stream&, std::uint64_t, std::uint64_t) {}

void pulse_changed(speaker_stream&, std::uint64_t) {}

void pulse_close(speaker_stream&, std::uint64_t, std::uint64_t) {}
