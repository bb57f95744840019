// The headless backend: frame memory in an array, a virtual clock that moves only when the
// program waits, keys from a script. The same inputs give the same outputs, byte for byte.
#pragma once

#include <cstdint>
#include <string>

// The program linked with the runner describes its state for the trace here.
#include "instruments/trace.h"

// For tests that drive the platform in-process rather than through the runner.
bool headless_load_script(const std::string& text, std::string& error);
std::uint64_t headless_now();
void headless_set_tick_limit(std::uint64_t ticks);
// Moves the virtual clock on without running anything, as time passes while a program works.
void headless_advance_clock(std::uint64_t ticks);
