// The window's clock: the machine's time, its start, and the sound told of skipped time.
#pragma once

#include <cstdint>

// Nanoseconds on the machine's clock: since start, less the time paused or stopped.
std::uint64_t sdl_clock_ns();

// Reads ZANTOR_TIME.
void sdl_clock_settings();

// The second the clock starts at: ZANTOR_TIME's, else now.
std::int64_t sdl_clock_start_second();

// Makes the clock start at that second, counted as ZANTOR_TIME counts it, so that a recording's
// replay with that --time counts from the same midnight.
void sdl_clock_fix_start(std::int64_t seconds);

// Sets the BIOS count's start: the local time of day, or the day of the fixed second.
void sdl_clock_start();

// The sound hears of the time the clock has skipped before any change made after it.
void sdl_clock_sync_audio();
