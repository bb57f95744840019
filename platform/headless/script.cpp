/*
 * Turns the text of a key script into a list of timed lines, and keys into words and back.
 * parse_script reads line by line: the first word says when the line takes effect, and the rest
 * are keys, handed to parse_script_key, or a stall. Both directions of the key conversion share
 * one table of names. The first bad line ends the parse with its number in the message.
 */
#include "headless/script.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace {

struct named_key {
    const char* name;
    script_key key;
};

// Character codes as DOS gives them and the PC keyboard's scan codes.
constexpr named_key named_keys[] = {
    {"Enter", {13, 0x1C}}, {"Esc", {27, 0x01}}, {"Space", {32, 0x39}}, {"Up", {0, 72}},
    {"Down", {0, 80}},     {"Left", {0, 75}},   {"Right", {0, 77}},    {"Backspace", {8, 0x0E}},
    {"Tab", {9, 0x0F}},    {"Home", {0, 71}},   {"End", {0, 79}},      {"PgUp", {0, 73}},
    {"PgDn", {0, 81}},     {"Ins", {0, 82}},    {"Del", {0, 83}},
};

// Digits only, and at most 18 of them, so the value fits a signed 64-bit integer too and the
// conversion cannot overflow. `value` is left alone on failure.
bool parse_number(const std::string& text, std::uint64_t& value) {
    if (text.empty() || text.size() > 18) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return true;
}

}  // namespace

// Names are tried first, then the numeric forms, then a single printable character. Enter gives
// {13, 0x1C} but code:13 gives {13, 0}: only a name sets both character and scan code.
bool parse_script_key(const std::string& word, script_key& key) {
    for (const auto& k : named_keys) {
        if (word == k.name) {
            key = k.key;
            return true;
        }
    }
    std::uint64_t n = 0;
    if (word.rfind("code:", 0) == 0 && parse_number(word.substr(5), n) && n <= 255) {
        key = script_key{static_cast<std::uint8_t>(n), 0};
        return true;
    }
    if (word.rfind("ext:", 0) == 0 && parse_number(word.substr(4), n) && n <= 255) {
        key = script_key{0, static_cast<std::uint8_t>(n)};
        return true;
    }
    if (word.size() == 1 && word[0] > 32 && word[0] < 127) {
        key = script_key{static_cast<std::uint8_t>(word[0]), 0};
        return true;
    }
    return false;
}

// The name is used only when both codes match, so {13, 0} becomes code:13 and not Enter. A key
// with a character but no name loses its scan code: {97, 30} becomes code:97, which reads back as
// {97, 0}.
std::string script_key_word(script_key key) {
    for (const auto& k : named_keys)
        if (k.key.ascii == key.ascii && k.key.scan == key.scan) return k.name;
    // '#' would start a comment.
    if (key.scan == 0 && key.ascii > 32 && key.ascii < 127 && key.ascii != '#')
        return std::string(1, static_cast<char>(key.ascii));
    if (key.ascii == 0) return "ext:" + std::to_string(key.scan);
    return "code:" + std::to_string(key.ascii);
}

// Appends to `lines` without clearing it; after a failure the lines before the bad one are still
// there, so the result counts only when true is returned.
bool parse_script(const std::string& text, std::vector<script_line>& lines, std::string& error,
                  std::optional<std::int64_t>* start_seconds) {
    std::istringstream in(text);
    bool time_allowed = true;  // only before the first event, so a script reads top down
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        if (const auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::string when;
        // Blank and comment-only lines are skipped but already counted, so error messages keep the
        // numbering of the text.
        if (!(words >> when)) continue;
        script_line line{script_when::at_tick, 0, 0, {}, number};
        const auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (when == "time") {
            std::string seconds;
            std::uint64_t value = 0;
            if (!time_allowed) return fail("time must come first, and only once");
            if (!(words >> seconds) || !parse_number(seconds, value))
                return fail("time needs seconds since 1970");
            if (words >> seconds) return fail("nothing may follow the time");
            if (start_seconds) *start_seconds = static_cast<std::int64_t>(value);
            time_allowed = false;
            continue;
        }
        time_allowed = false;
        if (when == "wait") {
            line.when = script_when::on_wait;
        } else if (when[0] == '+') {
            // +36 means 36 ticks after the previous line took effect, not after the tick it was
            // written for.
            line.when = script_when::after_previous;
            if (!parse_number(when.substr(1), line.ticks))
                return fail("bad tick count '" + when + "'");
        } else if (!parse_number(when, line.ticks)) {
            return fail("expected a tick, +N or wait, found '" + when + "'");
        }
        std::string word;
        while (words >> word) {
            if (word == "stall") {
                if (line.when == script_when::on_wait) return fail("a stall needs a tick");
                std::string count;
                // Zero is refused because a stall above 0 is what marks a line as a stall when it
                // is played.
                if (!(words >> count) || !parse_number(count, line.stall) || line.stall == 0)
                    return fail("stall needs a number of ticks");
                if (words >> word) return fail("nothing may follow a stall");
                break;
            }
            script_key key;
            if (!parse_script_key(word, key)) return fail("unknown key '" + word + "'");
            line.keys.push_back(key);
        }
        if (line.keys.empty() && line.stall == 0) return fail("no key given");
        lines.push_back(line);
    }
    return true;
}
