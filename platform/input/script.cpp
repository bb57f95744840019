/*
 * Loads a key script and parses it line by line into records that hold a time and keys, a stall or
 * both. Both functions return false with `error` filled on failure, and both check the size limit,
 * so text that did not come from a file is bounded too. Parsing stops at the first bad line, with
 * the good lines before it already in the caller's vector.
 */
#include "input/script.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "host/host_file.h"

bool read_script_file(const std::string& path, std::string& text, std::string& error) {
    std::FILE* f = host_fopen(path, "rb");
    if (!f) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    text.clear();
    char block[65536];
    std::size_t n = 0;
    // The size is tested before each read, so the text can pass the limit by at most one block;
    // that excess is how the check below tells a file that is too long from one of exactly
    // script_max_bytes.
    while (text.size() <= script_max_bytes && (n = std::fread(block, 1, sizeof block, f)) > 0)
        text.append(block, n);
    const bool failed = std::ferror(f);
    // Saved before fclose, which may change errno.
    const int why = errno;
    std::fclose(f);
    if (failed) {
        error = "cannot read " + path + ": " + std::strerror(why);
        return false;
    }
    if (text.size() > script_max_bytes) {
        error = path + ": longer than a key script may be (" + std::to_string(script_max_bytes) +
                " bytes)";
        return false;
    }
    return true;
}

bool parse_script(const std::string& text, std::vector<script_line>& lines, std::string& error,
                  std::optional<std::int64_t>* start_seconds) {
    if (text.size() > script_max_bytes) {
        error = "longer than a key script may be (" + std::to_string(script_max_bytes) + " bytes)";
        return false;
    }
    std::istringstream in(text);
    bool time_allowed = true;  // only before the first event, so a script reads top down
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines count too, so the number in an error is the line's place in the
        // file.
        ++number;
        if (raw.size() > script_max_line) {
            error = "line " + std::to_string(number) + ": longer than " +
                    std::to_string(script_max_line) + " characters";
            return false;
        }
        // A `#` starts a comment even inside a word. The length test above has already run, so a
        // long comment counts towards the line's limit.
        if (const auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::string when;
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
            if (!(words >> seconds) || !parse_script_number(seconds, value))
                return fail("time needs seconds since 1970");
            if (words >> seconds) return fail("nothing may follow the time");
            // Without `start_seconds` the line is still checked, and its value dropped.
            if (start_seconds) *start_seconds = static_cast<std::int64_t>(value);
            time_allowed = false;
            continue;
        }
        time_allowed = false;
        if (when == "wait") {
            line.when = script_when::on_wait;
        } else if (when[0] == '+') {
            line.when = script_when::after_previous;
            if (!parse_script_number(when.substr(1), line.ticks))
                return fail("bad tick count '" + when + "'");
        } else if (!parse_script_number(when, line.ticks)) {
            return fail("expected a tick, +N or wait, found '" + when + "'");
        }
        std::string word;
        // "+5 Up Enter stall 3" gives after_previous with ticks 5, two keys and stall 3. Keys come
        // before the stall, which must end the line.
        while (words >> word) {
            if (word == "stall") {
                if (line.when == script_when::on_wait) return fail("a stall needs a tick");
                std::string count;
                // A stall of 0 is refused, which lets 0 mean "no stall" in the test after the
                // loop.
                if (!(words >> count) || !parse_script_number(count, line.stall) || line.stall == 0)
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
