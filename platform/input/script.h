// Key scripts for the headless runner: one event a line, taken in order.
//   time S           (first, at most once) the clock at start, as --time S
//   TICK KEY...      keys into the keyboard buffer at that tick (ticks since start)
//   +N KEY...        the same, N ticks after the previous line took effect
//   wait KEY...      the next time the program waits in a key read with the buffer empty
//   TICK stall N     once the program waits at that tick, the clock jumps N ticks at once
//                    (also +N stall M)
// KEY: a key's name (input/pc_keys.h: Enter Esc Up Down Left Right Space ... F10), one printable
// character, code:N (that one code), ext:N (0, then N). '#' starts a comment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "input/pc_keys.h"

using script_key = pc_key;

enum class script_when { at_tick, after_previous, on_wait };

struct script_line {
    script_when when;
    std::uint64_t ticks;  // the tick, or the distance from the previous line
    std::uint64_t stall;  // > 0: a clock jump of this many ticks instead of keys
    std::vector<script_key> keys;
    int line_number;
};

// The longest script and the longest line read: far more than hours of recorded play, and a
// bound on what endless or runaway input can cost.
constexpr std::size_t script_max_bytes = 16 * 1024 * 1024;
constexpr std::size_t script_max_line = 4096;

// The whole script file into `text`; false with `error` saying why when it cannot be read (a
// directory) or is longer than a script may be (endless input such as /dev/zero), rather than
// reading until memory runs out.
bool read_script_file(const std::string& path, std::string& text, std::string& error);

// Parses a whole script; on failure says why in `error`, naming the line. A `time S` line
// gives S in `start_seconds` when asked for (and is accepted and left unused otherwise).
bool parse_script(const std::string& text, std::vector<script_line>& lines, std::string& error,
                  std::optional<std::int64_t>* start_seconds = nullptr);

// A count of ticks or seconds: digits only, at most 18 of them.
bool parse_script_number(const std::string& text, std::uint64_t& value);

// One KEY word as a key press; false for a word that names no key.
bool parse_script_key(const std::string& word, script_key& key);

// One line as the script's text, without its newline, that parse_script reads back to `line`
// (its line_number aside): what a recorder writes.
std::string script_line_text(const script_line& line);

// The `time S` line that starts a script.
std::string script_time_text(std::int64_t start_seconds);

// The KEY word that parses back to `key`: its name, its character, code:N or ext:N. A key with
// both codes that has no name comes back as its character code alone, which is all a program
// reads of it.
std::string script_key_word(script_key key);
