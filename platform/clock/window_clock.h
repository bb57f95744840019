// The window's clock: the machine's time and the time of day it starts at, on the host's
// monotonic and real-time clocks (the window's and, on Windows, the same).
#pragma once

#include <cstdint>

// Nanoseconds on the machine's clock: since start, less the time paused or stopped.
std::uint64_t window_clock_ns();

// Reads ZANTOR_TIME.
void window_clock_settings();

// The second the clock starts at: ZANTOR_TIME's, else now.
std::int64_t window_clock_start_second();

// Makes the clock start at that second, counted as ZANTOR_TIME counts it, so that a recording's
// replay with that --time counts from the same midnight.
void window_clock_fix_start(std::int64_t seconds);

// Sets the BIOS count's start: the local time of day, or the day of the fixed second.
void window_clock_start();
