#include "sdl/sdl_settings.h"

#include <cstdio>
#include <string>
#include <vector>

#include "host/player_message.h"
#include "host/settings.h"

namespace {

constexpr int volume_step = 10;
constexpr std::uint64_t volume_shown_ns = 1500000000;  // how long the title shows a change

// What a save writes: only what this run changed, so another game's changes to the same file
// meanwhile stay.
constexpr unsigned saved_settings =
    setting_fullscreen | setting_window | setting_volume | setting_muted;

std::string path;
window_settings saved;      // what the file is to hold
unsigned changed = 0;       // the settings this run changed since the file was last written
window_settings now;        // this run's, the options included
bool broken = false;        // the file could not be used: kept until a change
bool write_failed = false;  // said once
SDL_Keycode bound[binding_count] = {};  // the player's keys, SDLK_UNKNOWN where none
bool showing = false;                   // the title shows the volume
std::uint64_t shown_since = 0;
char title[64];

// Saves what this run changed since its last save, and nothing else.
void save() {
    if (path.empty() || changed == 0) return;
    // A file that could not be used gets all of this run's settings in place of its own, its
    // bindings and the names this version does not know kept.
    const unsigned which = broken ? saved_settings : changed;
    std::string error;
    if (settings_write(path, saved, error, which)) {
        changed = 0;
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
        std::vector<std::string> notes;
        const auto is_key = [](const std::string& name) {
            return SDL_GetKeyFromName(name.c_str()) != SDLK_UNKNOWN;
        };
        settings_read(path, saved, error, &notes, is_key);
        broken = !error.empty();
        if (broken)
            player_message(message_weight::note, "ignoring the settings in " + path + ": " + error);
        for (const std::string& note : notes)
            player_message(message_weight::note, "in " + path + ", " + note);
        for (int b = 0; b < binding_count; ++b)
            bound[b] =
                saved.keys[b].empty() ? SDLK_UNKNOWN : SDL_GetKeyFromName(saved.keys[b].c_str());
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

int settings_bound(SDL_Keycode key) {
    if (key == SDLK_UNKNOWN) return -1;
    for (int b = 0; b < binding_count; ++b)
        if (bound[b] == key) return b;
    return -1;
}

void settings_sound_key(int binding, bool repeat, std::uint64_t now_ns) {
    if (binding == binding_mute) {
        if (!repeat) now.muted = !now.muted;
    } else {
        const int v = now.volume + (binding == binding_volume_down ? -volume_step : volume_step);
        now.volume = v < 0 ? 0 : v > 100 ? 100 : v;
        now.muted = false;
    }
    showing = true;
    shown_since = now_ns;
    if (saved.volume != now.volume) changed |= setting_volume;
    if (saved.muted != now.muted) changed |= setting_muted;
    saved.volume = now.volume;
    saved.muted = now.muted;
    save();
}

bool settings_key(SDL_Keycode key, bool repeat, std::uint64_t now_ns) {
    const int binding = key == SDLK_F8    ? binding_mute
                        : key == SDLK_F9  ? binding_volume_down
                        : key == SDLK_F10 ? binding_volume_up
                                          : -1;
    if (binding < 0) return false;
    settings_sound_key(binding, repeat, now_ns);
    return true;
}

void settings_fullscreen(bool on) {
    if (saved.fullscreen != on) changed |= setting_fullscreen;
    now.fullscreen = saved.fullscreen = on;
    save();
}

void settings_window_size(int w, int h) {
    if (w <= 0 || h <= 0 || w > settings_max_side || h > settings_max_side) return;
    if (saved.width != w || saved.height != h) changed |= setting_window;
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

const char* settings_notice(std::uint64_t now_ns) {
    if (!showing || now_ns - shown_since >= volume_shown_ns) return nullptr;
    if (now.muted) return "muted";
    std::snprintf(title, sizeof title, "volume %d %%", now.volume);
    return title;
}

void settings_end() {
    // A file that could not be used is replaced only for a setting the player chose.
    if (!broken) save();
}
