// The window's settings that last from one start to the next, in a small text file where the
// desktop keeps programs' settings: $XDG_CONFIG_HOME/zantor/zantor.conf, else
// ~/.config/zantor/zantor.conf. One `name = value` a line, `#` starts a comment:
//   fullscreen = yes | no
//   window = WxH        the window's size when not fullscreen
//   volume = 0..100     per cent of the full level
//   muted = yes | no
// Names this version does not know are passed over, so a newer version's file still reads.
#pragma once

#include <string>

struct window_settings {
    bool fullscreen = false;
    int width = 0;  // 0 x 0: the default size for the screen
    int height = 0;
    int volume = 100;
    bool muted = false;

    bool operator==(const window_settings&) const = default;
};

constexpr int settings_max_side = 16384;

// Where the file is; empty when the host names no folder for settings (on POSIX neither
// XDG_CONFIG_HOME nor HOME is set; on Windows no APPDATA). Provided by each host.
std::string settings_path();

// Reads the file into `settings` (true). False leaves `settings` as it was, with `error`
// empty when there is no file, or saying why the file cannot be used (unreadable, or naming
// the line that is not understood).
bool settings_read(const std::string& path, window_settings& settings, std::string& error);

// Writes the file whole or not at all: into a new file beside it, then renamed over it, so a
// reader (or a crash) sees the old settings or the new ones. Makes the folders it needs.
bool settings_write(const std::string& path, const window_settings& settings, std::string& error);

// ---- Provided by each host (host/settings_file.cpp on POSIX, win32/ on Windows) ----------

// Puts `text` at `path` whole or not at all, making the folders it needs; false with `error`
// saying why.
bool settings_store(const std::string& path, const std::string& text, std::string& error);
