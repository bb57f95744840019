// The window's clock: the machine's time (host/pause_clock.h, the monotonic clock less the time
// paused) and the time of day it starts at.
#include "clock/window_clock.h"

#include <time.h>

#include <cstdlib>

#include "host/pause_clock.h"
#include "input/replay.h"
#include "pc/backend.h"
#include "pc/tick_clock.h"
#include "platform.h"

namespace {

std::int64_t start_seconds = 0;  // ZANTOR_TIME, when set
bool fixed_time = false;

}  // namespace

std::uint64_t window_clock_ns() {
    return pause_clock_ns();
}

void window_clock_settings() {
    if (const char* s = std::getenv("ZANTOR_TIME")) {
        fixed_time = true;
        start_seconds = std::strtoll(s, nullptr, 10);
    }
}

std::int64_t window_clock_start_second() {
    return fixed_time ? start_seconds : static_cast<std::int64_t>(time(nullptr));
}

void window_clock_fix_start(std::int64_t seconds) {
    start_seconds = seconds;
    fixed_time = true;
}

void window_clock_start() {
    // The BIOS counts ticks from the midnight of the PC's clock: local midnight for the real
    // clock, and for ZANTOR_TIME the midnight the headless runner counts from for the same
    // --time (the day of S seconds since 1970), so both make the same tick word.
    if (fixed_time) {
        pc_set_start_seconds(start_seconds);
    } else {
        timespec wall;
        clock_gettime(CLOCK_REALTIME, &wall);
        start_seconds = static_cast<std::int64_t>(wall.tv_sec);
        tm local;
        const time_t seconds = wall.tv_sec;
        localtime_r(&seconds, &local);
        pc_set_start_time_of_day(
            (static_cast<std::uint64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) *
                ns_per_s +
            static_cast<std::uint64_t>(wall.tv_nsec));
    }
}

std::uint64_t backend_clock_ticks() {
    return replay_active() ? replay_ticks() : ticks_at(window_clock_ns());
}

std::int64_t backend_time_seconds() {
    if (fixed_time) return start_seconds + static_cast<std::int64_t>(window_clock_ns() / ns_per_s);
    return static_cast<std::int64_t>(time(nullptr));
}
