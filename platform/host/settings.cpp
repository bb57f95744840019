#include "host/settings.h"

#include <cstdlib>

const char* const settings_key_names[binding_count] = {
    "key_left",        "key_right",     "key_up",         "key_down",
    "key_enter",       "key_esc",       "key_pause",      "key_mute",
    "key_volume_down", "key_volume_up", "key_fullscreen", "key_screenshot",
};

namespace {

constexpr const char* header = "# ZANTOR's settings, written by the game as they change";
constexpr std::size_t quoted_most = 80;

std::string trimmed(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    const std::size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

bool parse_int(const std::string& text, int low, int high, int& value) {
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

// The names in the order a written file holds them; a name's `which` bit and its binding.
struct known_name {
    std::string name;
    unsigned which;
    int binding;  // -1: not a key
};

std::vector<known_name> known_names() {
    std::vector<known_name> names = {{"fullscreen", setting_fullscreen, -1},
                                     {"window", setting_window, -1},
                                     {"volume", setting_volume, -1},
                                     {"muted", setting_muted, -1}};
    for (int b = 0; b < binding_count; ++b)
        names.push_back({settings_key_names[b], setting_keys, b});
    return names;
}

// The place of `name` in known_names(), or -1.
int known_index(const std::string& name) {
    const std::vector<known_name> names = known_names();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i].name == name) return static_cast<int>(i);
    return -1;
}

// One line of the file as it reads: blank or a comment, a `name = value`, or neither.
struct file_line {
    std::string text;  // as in the file, without its end of line
    bool blank = false;
    std::string name;  // empty for a blank line or one that names nothing
    std::string value;
};

std::vector<file_line> split_lines(const std::string& text) {
    std::vector<file_line> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        file_line line;
        line.text = text.substr(at, end - at);
        at = end + 1;
        const std::string content = trimmed(line.text.substr(0, line.text.find('#')));
        const std::size_t equals = content.find('=');
        if (content.empty())
            line.blank = true;
        else if (equals != std::string::npos) {
            line.name = trimmed(content.substr(0, equals));
            line.value = trimmed(content.substr(equals + 1));
        }
        lines.push_back(line);
    }
    return lines;
}

// One known `name = value` into `s`; false when the value is not one the name takes.
bool parse_setting(const known_name& k, const std::string& value, window_settings& s) {
    if (k.binding >= 0) {
        s.keys[k.binding] = value;
        return true;
    }
    if (k.name == "fullscreen") return parse_yes_no(value, s.fullscreen);
    if (k.name == "muted") return parse_yes_no(value, s.muted);
    if (k.name == "volume") return parse_int(value, 0, 100, s.volume);
    const std::size_t x = value.find('x');
    return x != std::string::npos && parse_int(value.substr(0, x), 1, settings_max_side, s.width) &&
           parse_int(value.substr(x + 1), 1, settings_max_side, s.height);
}

// The line a written file holds for `k`, or empty when it holds none (the default size, no
// binding).
std::string setting_line(const known_name& k, const window_settings& s) {
    if (k.binding >= 0) return s.keys[k.binding].empty() ? "" : k.name + " = " + s.keys[k.binding];
    if (k.name == "fullscreen") return std::string("fullscreen = ") + (s.fullscreen ? "yes" : "no");
    if (k.name == "muted") return std::string("muted = ") + (s.muted ? "yes" : "no");
    if (k.name == "volume") return "volume = " + std::to_string(s.volume);
    if (s.width <= 0 || s.height <= 0) return "";
    return "window = " + std::to_string(s.width) + "x" + std::to_string(s.height);
}

}  // namespace

std::string settings_quoted(const std::string& text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string quoted;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        std::string shown(1, c);
        if (byte < 32 || byte >= 127) shown = {'\\', 'x', hex[byte >> 4], hex[byte & 15]};
        if (quoted.size() + shown.size() > quoted_most) return quoted + "...";
        quoted += shown;
    }
    return quoted;
}

bool settings_read(const std::string& path, window_settings& settings, std::string& error,
                   std::vector<std::string>* notes, settings_key_check key_known) {
    std::string text;
    if (!settings_load(path, text, error)) return false;
    const std::vector<known_name> names = known_names();
    window_settings read = settings;
    std::vector<std::string> said;
    int number = 0;
    for (const file_line& line : split_lines(text)) {
        ++number;
        if (line.blank) continue;
        const std::string where = "line " + std::to_string(number);
        const int k = known_index(line.name);
        if (line.name.empty() ||
            (k >= 0 && names[k].binding < 0 && !parse_setting(names[k], line.value, read))) {
            error = where + " is not understood: " +
                    settings_quoted(trimmed(line.text.substr(0, line.text.find('#'))));
            return false;
        }
        if (k < 0)
            said.push_back(where + ": " + settings_quoted(line.name) + " is not a setting");
        else if (names[k].binding >= 0 && !line.value.empty() && key_known &&
                 !key_known(line.value))
            said.push_back(where + ": " + settings_quoted(line.value) + " is not a key (" +
                           line.name + ")");
        else if (names[k].binding >= 0)
            parse_setting(names[k], line.value, read);
    }
    settings = read;
    if (notes) notes->insert(notes->end(), said.begin(), said.end());
    return true;
}

bool settings_write(const std::string& path, const window_settings& s, std::string& error,
                    unsigned which) {
    std::string text;
    if (!settings_load(path, text, error) && !error.empty()) {
        error = "cannot write " + path + ": " + error;
        return false;
    }
    const std::vector<known_name> names = known_names();
    std::vector<bool> written(names.size(), false);
    std::vector<std::string> out;
    std::vector<int> out_index;  // each output line's known name, or -1
    for (const file_line& line : split_lines(text)) {
        const int k = known_index(line.name);
        if (!line.blank && line.name.empty()) continue;  // names nothing: not worth keeping
        if (k < 0 || !(names[k].which & which)) {
            out.push_back(line.text);
            out_index.push_back(k);
            continue;
        }
        // This run's value in place of the first, and no other that would win over it.
        if (written[k]) continue;
        written[k] = true;
        const std::string mine = setting_line(names[k], s);
        if (mine.empty()) continue;
        out.push_back(mine);
        out_index.push_back(k);
    }
    if (out.empty()) {
        out.push_back(header);
        out_index.push_back(-1);
    }
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (written[k] || !(names[k].which & which)) continue;
        const std::string mine = setting_line(names[k], s);
        if (mine.empty()) continue;
        // Before the first name that comes after it, so a file keeps the order it is read in.
        std::size_t at = out.size();
        for (std::size_t i = 0; i < out.size(); ++i)
            if (out_index[i] > static_cast<int>(k)) {
                at = i;
                break;
            }
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), mine);
        out_index.insert(out_index.begin() + static_cast<std::ptrdiff_t>(at), static_cast<int>(k));
    }
    std::string joined;
    for (const std::string& line : out) joined += line + "\n";
    return settings_store(path, joined, error);
}
