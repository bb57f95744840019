/*
 * Runs the program on a virtual tick count that real time never touches. A wait takes keys from
 * the script or moves the count forward, while a poll hands over keys and ends the run once the
 * limit is reached. Both endings, and the program's own exit, go through one function that never
 * returns.
 */
#include "headless/headless.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "input/script.h"
#include "input/script_play.h"
#include "pc/backend.h"
#include "pc/keyboard.h"
#include "pc/observer.h"
#include "pc/tick_clock.h"
#include "platform.h"

namespace {

constexpr std::uint64_t default_tick_limit = 1000000;

std::uint64_t now = 0;  // virtual ticks since start
std::int64_t start_seconds = script_default_start_seconds;
std::uint64_t tick_limit = default_tick_limit;
script_player script;
void (*on_end)(const char*, std::uint64_t, int) = nullptr;

// The clock moves on; the screen as it stands is the picture of the ticks it leaves.
void move_clock(std::uint64_t to) {
    // Told before `now` changes, so anything reading the clock meanwhile still gets the old tick.
    observe_clock_moved(now, to);
    now = to;
}

[[noreturn]] void finish(const char* reason, int status) {
    // False for the tick limit alone: that run stops as the tick begins, the others within it.
    observe_ended(now, std::strcmp(reason, "tick limit") != 0);
    if (on_end) on_end(reason, now, status);
    // Skips atexit handlers and static destructors, so `on_end` must finish its own output.
    std::_Exit(status);
}

}  // namespace

bool headless_load_script(const std::string& text, std::string& error,
                          std::optional<std::int64_t>* seconds) {
    std::vector<script_line> lines;
    // A script that fails to parse leaves the current one in place.
    if (!parse_script(text, lines, error, seconds)) return false;
    script_begin(script, lines, now);
    return true;
}

void headless_set_start_seconds(std::int64_t seconds) {
    start_seconds = seconds;
    pc_set_start_seconds(seconds);
}

std::uint64_t headless_now() {
    return now;
}

void headless_set_tick_limit(std::uint64_t ticks) {
    tick_limit = ticks;
}

void headless_advance_clock(std::uint64_t ticks) {
    // Unlike move_clock, this tells the observers nothing.
    now += ticks;
}

void headless_on_end(void (*end)(const char*, std::uint64_t, int)) {
    on_end = end;
}

std::uint64_t backend_clock_ticks() {
    return now;
}

void backend_poll() {
    script_poll(script, now, keyboard_push);
    if (now >= tick_limit) finish("tick limit", 0);
}

void backend_wait(std::uint64_t tick, bool for_key) {
    const script_wait_result wait = script_wait(script, now, tick, for_key, keyboard_push);
    if (wait.keys_taken) return;
    if (wait.out_of_keys) finish("waiting for a key", 0);
    // The run ends at its tick limit, even where a stall would jump past it.
    const std::uint64_t target = wait.target < tick_limit ? wait.target : tick_limit;
    // From tick 90 with limit 100 and target 250, the clock stops at 100 and the next backend_poll
    // ends the run.
    if (target > now) move_clock(target);
    if (wait.stall) script_take(script, now, keyboard_push);
}

void backend_video_mode_set(std::uint8_t) {}

void backend_speaker_changed(const speaker_state&) {}

std::int64_t backend_time_seconds() {
    // Whole seconds, rounded down: at 1193182 / 65536 ticks a second, tick 18 adds 0 and tick 19
    // adds 1.
    return start_seconds + static_cast<std::int64_t>(now * pit_counts_per_tick / pit_input_hz);
}

void backend_exit(int status) {
    finish("quit", status);
}
