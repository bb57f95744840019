#include "sdl/sdl_settings.h"

#include <cstdio>
#include <optional>
#include <string>

#include "host/player_message.h"
#include "host/settings.h"

namespace {

constexpr int volume_step = 10;
constexpr std::uint64_t volume_shown_ns = 1500000000;  // how long the title shows a change

std::string path;
window_settings saved;                // what the file is to hold
std::optional<window_settings> file;  // what it holds, as read or last written
window_settings now;                  // this run's, the options included
bool broken = false;                  // the file could not be used: kept until a change
bool write_failed = false;            // said once
bool showing = false;                 // the title shows the volume
std::uint64_t shown_since = 0;
char title[64];

// Writes the file when it does not hold what it should.
void save() {
    if (path.empty() || file == saved) return;
    std::string error;
    if (settings_write(path, saved, error)) {
        file = saved;
        broken = false;
    } else if (!write_failed) {
        player_message(message_weight::note, error);
        write_failed = true;
    }
}

}  // namespace

void settings_start(const window_options& options) {
    path = settings_path();
    std::string error;
    if (!path.empty()) {
        if (settings_read(path, saved, error)) file = saved;
        broken = !error.empty();
        if (broken)
            player_message(message_weight::note, "ignoring the settings in " + path + ": " + error);
    }
    now = saved;
    if (options.fullscreen) now.fullscreen = *options.fullscreen;
    if (options.volume) {
        now.volume = *options.volume;
        now.muted = false;
    }
}

void settings_window(int& w, int& h, bool& fullscreen) {
    w = now.width;
    h = now.height;
    fullscreen = now.fullscreen;
}

float settings_gain() {
    return now.muted ? 0.0f : static_cast<float>(now.volume) / 100.0f;
}

bool settings_key(SDL_Keycode key, bool repeat, std::uint64_t now_ns) {
    if (key == SDLK_F8) {
        if (!repeat) now.muted = !now.muted;
    } else if (key == SDLK_F9 || key == SDLK_F10) {
        const int v = now.volume + (key == SDLK_F9 ? -volume_step : volume_step);
        now.volume = v < 0 ? 0 : v > 100 ? 100 : v;
        now.muted = false;
    } else {
        return false;
    }
    showing = true;
    shown_since = now_ns;
    if (saved.volume != now.volume || saved.muted != now.muted) {
        saved.volume = now.volume;
        saved.muted = now.muted;
        save();
    }
    return true;
}

void settings_fullscreen(bool on) {
    now.fullscreen = saved.fullscreen = on;
    save();
}

void settings_window_size(int w, int h) {
    if (w <= 0 || h <= 0 || w > settings_max_side || h > settings_max_side) return;
    now.width = saved.width = w;
    now.height = saved.height = h;
}

const char* settings_title(bool paused, std::uint64_t now_ns) {
    if (showing && now_ns - shown_since >= volume_shown_ns) showing = false;
    if (!showing) return paused ? "ZANTOR (paused)" : "ZANTOR";
    if (now.muted) return "ZANTOR (muted)";
    std::snprintf(title, sizeof title, "ZANTOR (volume %d %%)", now.volume);
    return title;
}

void settings_end() {
    // A file that could not be used is replaced only for a setting the player chose.
    if (!broken) save();
}
