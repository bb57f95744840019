// A key script played as the window's input (zantor --replay FILE): the game the headless
// runner makes of the same script, step for step, shown at the pace of the machine's clock.
// The script's clock moves a tick at a time as the runner's does, and reaches a tick only once
// the machine's clock has; when the script has no more lines, the machine's clock and the
// player's keys take over.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Reads the script; false with `error` saying why. Its `time S` line, if any, in `seconds`.
bool replay_open(const std::string& path, std::string& error, std::optional<std::int64_t>& seconds);

// The same for a script's text, named `name` in what `error` says.
bool replay_open_text(const std::string& text, const std::string& name, std::string& error,
                      std::optional<std::int64_t>& seconds);

// The script still has lines: the clock is the replay's and the player's keys are not taken.
bool replay_active();

// The replay's clock, in ticks.
std::uint64_t replay_ticks();

// At a poll: the keys now due go in through `push`; the replay ends once no line is left.
void replay_poll(bool (*push)(std::uint8_t, std::uint8_t));

// The program waits for `tick` (`for_key`: in a key read with the buffer empty). True when
// that wait is over already (a `wait` line's keys went in); else the machine's clock is to be
// slept to `deadline_ns`, and replay_reached told of it.
bool replay_wait(std::uint64_t tick, bool for_key, bool (*push)(std::uint8_t, std::uint8_t),
                 std::uint64_t& deadline_ns);

// The machine's clock reads `clock_ns` after the wait: the replay's clock moves to the tick
// waited for once it has come.
void replay_reached(std::uint64_t clock_ns, bool (*push)(std::uint8_t, std::uint8_t));
