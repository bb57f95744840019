/*
 * Plays a parsed key script on a tick clock of its own, held here with the player and the last
 * wait. Once a script is open, polls push the keys that are due, and a wait either ends at once or
 * yields a deadline. replay_reached then moves the clock to that wait's tick when the machine's
 * clock has got there.
 */
#include "input/replay.h"

#include <vector>

#include "input/script.h"
#include "input/script_play.h"
#include "pc/tick_clock.h"

namespace {

script_player player;
bool active = false;
std::uint64_t now = 0;       // the replay's clock
script_wait_result waiting;  // what the last wait moves the clock to

}  // namespace

bool replay_open(const std::string& path, std::string& error,
                 std::optional<std::int64_t>& seconds) {
    std::string text;
    if (!read_script_file(path, text, error)) return false;
    return replay_open_text(text, path, error, seconds);
}

bool replay_open_text(const std::string& text, const std::string& name, std::string& error,
                      std::optional<std::int64_t>& seconds) {
    std::vector<script_line> lines;
    if (!parse_script(text, lines, error, &seconds)) {
        error = name + ": " + error;
        return false;
    }
    script_begin(player, lines, 0);
    // A script of comments alone, or with just a `time` line, opens successfully but never becomes
    // active.
    active = !lines.empty();
    return true;
}

bool replay_active() {
    return active;
}

std::uint64_t replay_ticks() {
    return now;
}

void replay_poll(bool (*push)(std::uint8_t, std::uint8_t)) {
    if (!active) return;
    script_poll(player, now, push);
    if (!script_head(player)) active = false;
}

bool replay_wait(std::uint64_t tick, bool for_key, bool (*push)(std::uint8_t, std::uint8_t),
                 std::uint64_t& deadline_ns) {
    waiting = script_wait(player, now, tick, for_key, push);
    if (waiting.keys_taken) return true;
    if (waiting.out_of_keys) {
        // The script cannot end this wait, so the replay stops and the clock stays where it was.
        active = false;
        return true;
    }
    deadline_ns = ns_of_tick(waiting.target);
    return false;
}

void replay_reached(std::uint64_t clock_ns, bool (*push)(std::uint8_t, std::uint8_t)) {
    // A target not past `now` changes nothing, so the replay's clock never runs backwards.
    if (!active || clock_ns < ns_of_tick(waiting.target) || waiting.target <= now) return;
    now = waiting.target;
    if (waiting.stall) script_take(player, now, push);
    waiting = script_wait_result{};
}
