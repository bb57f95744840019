// The window's settings that last from one start to the next, in a small text file where the
// desktop keeps programs' settings: $XDG_CONFIG_HOME/zantor/zantor.conf, else
// ~/.config/zantor/zantor.conf. One `name = value` a line, `#` starts a comment:
//   fullscreen = yes | no
//   window = WxH        the window's size when not fullscreen
//   volume = 0..100     per cent of the full level
//   muted = yes | no
//   key_left = a        a key of the player's for one of the game's or the window's keys,
//                       by SDL's name of the key (settings_key_names)
// A name this version does not know is named in a note and kept in the file when it is
// saved, so a newer version's file still reads.
#pragma once

#include <string>
#include <vector>

// The keys a player may bind, in this order in window_settings::keys.
enum settings_key_binding {
    binding_left,
    binding_right,
    binding_up,
    binding_down,
    binding_enter,
    binding_esc,
    binding_pause,
    binding_mute,
    binding_volume_down,
    binding_volume_up,
    binding_fullscreen,
    binding_screenshot,
    binding_count
};
extern const char* const settings_key_names[binding_count];  // "key_left", ...

struct window_settings {
    bool fullscreen = false;
    int width = 0;  // 0 x 0: the default size for the screen
    int height = 0;
    int volume = 100;
    bool muted = false;
    std::string keys[binding_count];  // each binding's key by SDL's name; empty: none

    bool operator==(const window_settings&) const = default;
};

constexpr int settings_max_side = 16384;
// A settings file is a few lines; anything larger is not one (a device, a log).
constexpr long settings_max_bytes = 65536;

// Which settings a write puts in the file, leaving the others as the file has them.
enum : unsigned {
    setting_fullscreen = 1,
    setting_window = 2,
    setting_volume = 4,
    setting_muted = 8,
    setting_keys = 16,
    settings_all = 31,
};

// Where the file is; empty when the host names no folder for settings (on POSIX neither
// XDG_CONFIG_HOME nor HOME is set; on Windows no APPDATA). Provided by each host.
std::string settings_path();

// Tells whether `name` is a key the caller can bind.
using settings_key_check = bool (*)(const std::string& name);

// Reads the file into `settings` (true). False leaves `settings` as it was, with `error`
// empty when there is no file, or saying why the file cannot be used (not a regular file,
// too large, unreadable, or naming the line whose value is not understood). A name it does
// not know, or a key `key_known` refuses, adds one line to `notes` and the rest still counts.
bool settings_read(const std::string& path, window_settings& settings, std::string& error,
                   std::vector<std::string>* notes = nullptr,
                   settings_key_check key_known = nullptr);

// Writes the settings in `which` into the file as it is now (read again, so what another
// game saved meanwhile stays), every other line kept as it is, names this version does not
// know included; a line that names nothing is dropped. Whole or not at all (settings_store).
bool settings_write(const std::string& path, const window_settings& settings, std::string& error,
                    unsigned which = settings_all);

// `text` as a message may show it: at most about 80 characters, control bytes as \xNN.
std::string settings_quoted(const std::string& text);

// ---- Provided by each host (host/settings_file.cpp on POSIX, win32/ on Windows) ----------

// The file's text: true; false with `error` empty when there is no file, else saying why it
// cannot be read. Only a regular file of at most settings_max_bytes is read, opened so that
// nothing (a FIFO, a device) can hold the caller.
bool settings_load(const std::string& path, std::string& text, std::string& error);

// Puts `text` at `path` whole or not at all, making the folders it needs, readable by the
// user alone; false with `error` saying why. A link stays a link: the file it names is
// replaced. A read-only file is left as it is. Temporaries of saves killed more than a day
// ago are removed.
bool settings_store(const std::string& path, const std::string& text, std::string& error);
