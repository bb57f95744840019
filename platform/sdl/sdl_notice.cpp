#include "sdl/sdl_notice.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "host/pause_clock.h"
#include "sdl/sdl_settings.h"
#include "sdl/sdl_video.h"
#include "sdl/sdl_x11.h"
#include "video/notice.h"

namespace {

char shown[32];  // the message as last drawn, "" for none
bool was_paused = false;
std::uint64_t paused_since = 0;

// What should show now: the volume for a moment after its keys, "paused" for a moment after
// the machine paused; in a window nothing, as the title says it there.
const char* wanted() {
    const std::uint64_t now = pause_wall_ns();
    const bool paused = pause_active();
    if (paused && !was_paused) paused_since = now;
    was_paused = paused;
    if (!(SDL_GetWindowFlags(sdl_video_window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) &&
        !sdl_x11_filling_screen())
        return "";
    if (const char* volume = settings_notice(now)) return volume;
    if (paused && now - paused_since < notice_shown_ns) return "paused";
    return "";
}

}  // namespace

bool sdl_notice_changed() {
    const char* text = wanted();
    if (std::strcmp(text, shown) == 0) return false;
    std::snprintf(shown, sizeof shown, "%s", text);
    return true;
}

bool sdl_notice_draw(std::uint32_t* pixels, int pitch, int w, int h, std::uint32_t white,
                     std::uint32_t black, const SDL_Rect& picture, SDL_Rect& covered) {
    if (!shown[0]) return false;
    const notice_place place =
        notice_layout(w, h, picture_rect{picture.x, picture.y, picture.w, picture.h},
                      static_cast<int>(std::strlen(shown)));
    if (place.box.w <= 0) return false;
    notice_draw(pixels, pitch, place, shown, white, black);
    covered = SDL_Rect{place.box.x, place.box.y, place.box.w, place.box.h};
    return true;
}

bool sdl_notice_image(int w, int h, std::uint32_t white, std::uint32_t black,
                      const SDL_Rect& picture, std::vector<std::uint32_t>& pixels, SDL_Rect& box) {
    if (!shown[0]) return false;
    notice_place place =
        notice_layout(w, h, picture_rect{picture.x, picture.y, picture.w, picture.h},
                      static_cast<int>(std::strlen(shown)));
    if (place.box.w <= 0 || place.box.h <= 0) return false;
    box = SDL_Rect{place.box.x, place.box.y, place.box.w, place.box.h};
    // Drawn as if the box were the whole screen.
    place.box.x = place.box.y = 0;
    pixels.assign(static_cast<std::size_t>(box.w) * static_cast<std::size_t>(box.h), black);
    notice_draw(pixels.data(), box.w, place, shown, white, black);
    return true;
}
