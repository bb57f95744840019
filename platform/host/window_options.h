// The window game's command line: how this run starts, over what the settings file says.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

struct window_options {
    std::optional<bool> fullscreen;  // --fullscreen, --window
    std::optional<int> volume;       // --volume N, 0 to 100
    std::string replay;              // --replay FILE
    bool help = false;
    bool version = false;
};

// Parses the arguments after the program's name; false with `error` saying what is wrong.
bool parse_window_options(int argc, char** argv, window_options& options, std::string& error);

// `zantor --help`: the options, the keys, the settings file at `settings_file`, the
// developer settings, the instruments' lines among them.
void print_window_help(std::FILE* out, const std::string& settings_file,
                       const std::string& instruments);
