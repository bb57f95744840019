/*
 * Turns `name = value` lines into window settings and back. Reading takes the file a character at
 * a time, cuts each line at `#`, trims it and hands name and value to the parser. The values
 * collect in a copy that replaces the caller's settings only once the whole file is accepted.
 * Writing builds the full text in memory and leaves putting it on disk to settings_store.
 */
#include "host/settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/host_file.h"

namespace {

std::string trimmed(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    const std::size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

bool parse_int(const std::string& text, int low, int high, int& value) {
    // Five digits at most keep atoi within int, and 100000 is refused before it is converted; a
    // sign fails as a non-digit.
    if (text.empty() || text.size() > 5 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int v = std::atoi(text.c_str());
    if (v < low || v > high) return false;
    value = v;
    return true;
}

bool parse_yes_no(const std::string& text, bool& value) {
    if (text != "yes" && text != "no") return false;
    value = text == "yes";
    return true;
}

// One `name = value` into `s`; false when the value is not one the name takes.
bool parse_setting(const std::string& name, const std::string& value, window_settings& s) {
    if (name == "fullscreen") return parse_yes_no(value, s.fullscreen);
    if (name == "muted") return parse_yes_no(value, s.muted);
    if (name == "volume") return parse_int(value, 0, 100, s.volume);
    if (name == "window") {
        const std::size_t x = value.find('x');
        // Both sides must parse: 800x600 gives 800 and 600, while 800x leaves the height empty and
        // fails.
        return x != std::string::npos &&
               parse_int(value.substr(0, x), 1, settings_max_side, s.width) &&
               parse_int(value.substr(x + 1), 1, settings_max_side, s.height);
    }
    // An unknown name counts as good, so its line is skipped and reading goes on.
    return true;
}

}  // namespace

bool settings_read(const std::string& path, window_settings& settings, std::string& error) {
    error.clear();
    std::FILE* f = host_fopen(path, "r");
    if (!f) {
        if (errno != ENOENT) error = std::strerror(errno);
        return false;
    }
    window_settings read = settings;
    std::string line;
    int number = 0;
    bool good = true;
    for (int c = 0; good;) {
        c = std::fgetc(f);
        if (c != '\n' && c != EOF) {
            line += static_cast<char>(c);
            continue;
        }
        // A last line without a newline still has text here and is parsed; the next pass ends the
        // loop.
        if (c == EOF && line.empty()) break;
        ++number;
        const std::string text = trimmed(line.substr(0, line.find('#')));
        line.clear();
        if (text.empty()) continue;
        const std::size_t equals = text.find('=');
        const std::string name = equals == std::string::npos ? "" : trimmed(text.substr(0, equals));
        if (name.empty() || !parse_setting(name, trimmed(text.substr(equals + 1)), read)) {
            error = "line " + std::to_string(number) + " is not understood: " + text;
            good = false;
        }
    }
    // fgetc gives EOF for a read error too, so without this a half-read file could pass as whole.
    if (good && std::ferror(f)) {
        error = std::strerror(errno);
        good = false;
    }
    std::fclose(f);
    if (good) settings = read;
    return good;
}

bool settings_write(const std::string& path, const window_settings& s, std::string& error) {
    std::string text = "# ZANTOR's settings, written by the game as they change\n";
    text += std::string("fullscreen = ") + (s.fullscreen ? "yes" : "no") + "\n";
    // A side of 0 would be refused on reading, so the line is left out.
    if (s.width > 0 && s.height > 0)
        text += "window = " + std::to_string(s.width) + "x" + std::to_string(s.height) + "\n";
    text += "volume = " + std::to_string(s.volume) + "\n";
    text += std::string("muted = ") + (s.muted ? "yes" : "no") + "\n";
    return settings_store(path, text, error);
}
