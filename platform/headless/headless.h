// The headless backend, the null driver: frame memory in an array, a virtual clock that moves
// only when the program waits, keys from a script. The same inputs give the same outputs,
// byte for byte. The runner's command line (runner/) sets it up; tests drive it in-process.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Plays the key script `text` from now on; false with `error` saying why it cannot. Its
// `time S` line, if any, in `seconds`.
bool headless_load_script(const std::string& text, std::string& error,
                          std::optional<std::int64_t>* seconds = nullptr);
// The clock at start, in seconds since 1970: the time of day the program reads.
void headless_set_start_seconds(std::int64_t seconds);
std::uint64_t headless_now();
void headless_set_tick_limit(std::uint64_t ticks);
// Moves the virtual clock on without running anything, as time passes while a program works.
void headless_advance_clock(std::uint64_t ticks);

// How a run ends: `reason` is "quit", "waiting for a key" or "tick limit", at tick `tick`,
// the program's status `status`. Called once the instruments have heard of the end; it does
// not return. Without one the process exits with the status.
void headless_on_end(void (*end)(const char* reason, std::uint64_t tick, int status));
