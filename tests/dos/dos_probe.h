// Hooks of the test-only DOS build (ZANTOR_DOS_PROBE): keys from a script file instead of the
// keyboard, and the frame memory and the ROM font written to files, so that a test can compare
// the real machine's screens with the headless runner's, and the game steps counted against the
// ticks. The game's build has none of it.
#pragma once

#include <cstdint>

void probe_start();
// At every service boundary, with the ticks counted since start.
void probe_poll(std::uint16_t ticks);
// A key read found no key: true when the script gave one (it then waits for the next tick).
bool probe_wait_for_key(std::uint16_t ticks);
bool probe_key_ready();
std::uint8_t probe_read_key();
// A game step begins (the frame loop's key test), with the ticks counted since start.
void probe_step(std::uint16_t ticks);
// The program reads the tick count (the frame loop, after a step), with the ticks counted.
void probe_tick_read(std::uint16_t ticks);
// True when the script sets the clock: DOS's date and time then read as `seconds`.
bool probe_clock(std::int32_t& seconds);
