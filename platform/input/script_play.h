// A key script played against a clock of ticks: what the runner does with its --keys, and the
// window with --replay, so that both make the same game of the same script.
#pragma once

#include <cstdint>
#include <vector>

#include "input/script.h"

struct script_player {
    std::vector<script_line> lines;
    std::size_t next = 0;
    std::uint64_t last_effect = 0;  // the tick the previous line took effect at
};

// Starts the script at tick `now`.
void script_begin(script_player& p, const std::vector<script_line>& lines, std::uint64_t now);

// The next line, or nullptr once every line has been taken.
const script_line* script_head(const script_player& p);

// The tick a timed line is due at.
std::uint64_t script_due(const script_player& p, const script_line& line);

// At a poll: the keys of the timed lines due by `now`, in order, into the keyboard buffer
// through `push`. A key is due as soon as its tick has come, before that tick's step looks.
void script_poll(script_player& p, std::uint64_t now, bool (*push)(std::uint8_t, std::uint8_t));

// The head line has taken effect at tick `now`: its keys (if any) go in through `push`.
void script_take(script_player& p, std::uint64_t now, bool (*push)(std::uint8_t, std::uint8_t));

// What the program's wait at tick `now`, for tick `tick`, comes to under the script.
struct script_wait_result {
    bool keys_taken = false;   // a `wait` line's keys went in: the wait is over
    bool out_of_keys = false;  // waiting for a key with the script used up
    bool stall = false;        // the clock jumps to `target` at once; then script_take
    std::uint64_t target = 0;  // the tick the clock moves to (a key due sooner comes first)
};
script_wait_result script_wait(script_player& p, std::uint64_t now, std::uint64_t tick,
                               bool for_key, bool (*push)(std::uint8_t, std::uint8_t));

// A script played from its first line at tick 0 starts the clock here unless it says
// otherwise (`time S`): noon of 1 January 2000, UTC, so that runs repeat.
constexpr std::int64_t script_default_start_seconds = 946728000;
