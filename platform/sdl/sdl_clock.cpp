// The window's clock: the machine's time (host/pause_clock.h, the monotonic clock less the time
// paused), the time of day it starts at, and the waits until a tick, slept in SDL's event
// queue so that a key or a close request wakes them at once.
#include "sdl/sdl_clock.h"

#include <time.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/pause_clock.h"
#include "pc/backend.h"
#include "pc/tick_clock.h"
#include "platform.h"
#include "sdl/sdl_audio.h"
#include "sdl/sdl_events.h"
#include "sdl/sdl_pad.h"

namespace {

std::int64_t start_seconds = 0;  // ZANTOR_TIME, when set
bool fixed_time = false;
bool spin = false;
std::uint64_t audio_shifted = 0;  // how much of the clock's skipped time the sound has been told

}  // namespace

std::uint64_t sdl_clock_ns() {
    return pause_clock_ns();
}

void sdl_clock_settings() {
    if (const char* s = std::getenv("ZANTOR_SPIN")) spin = std::strcmp(s, "1") == 0;
    if (const char* s = std::getenv("ZANTOR_TIME")) {
        fixed_time = true;
        start_seconds = std::strtoll(s, nullptr, 10);
    }
}

std::int64_t sdl_clock_start_second() {
    return fixed_time ? start_seconds : static_cast<std::int64_t>(time(nullptr));
}

void sdl_clock_fix_start(std::int64_t seconds) {
    start_seconds = seconds;
    fixed_time = true;
}

void sdl_clock_start() {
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

void sdl_clock_sync_audio() {
    const std::uint64_t skipped = pause_excluded_ns();
    if (skipped == audio_shifted) return;
    sdl_audio_shift(skipped - audio_shifted);
    audio_shifted = skipped;
}

std::uint64_t backend_clock_ticks() {
    return ticks_at(sdl_clock_ns());
}

void backend_wait(std::uint64_t tick, bool) {
    if (spin) return;
    std::uint64_t deadline = ns_of_tick(tick);
    // Until that tick the speaker does what it does now (the program runs only at ticks, or for
    // a key, which the sound may then hear up to a tick late).
    sdl_audio_settled(deadline);
    // A held controller direction repeats on time, between ticks if need be.
    const std::uint64_t repeat = sdl_pad_repeat(sdl_clock_ns());
    if (repeat < deadline) deadline = repeat;
    std::uint64_t now = sdl_clock_ns();
    if (now >= deadline) return;
    const std::uint64_t remaining_ms = (deadline - now) / 1000000;
    // With a controller present SDL's wait polls every millisecond, which costs more than the
    // rest of the program: the wait is then slept whole, and events are taken at the tick.
    if (remaining_ms >= 2 && !sdl_pad_present()) {
        // Sleep in the event queue so a key or a close request wakes us at once.
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, static_cast<int>(remaining_ms - 1)) == 1) {
            sdl_handle_event(e);
            return;
        }
        if (sdl_signal_seen()) return;
        now = sdl_clock_ns();
        if (now >= deadline) return;
    }
    // The last stretch to the tick is slept precisely.
    timespec until;
    clock_gettime(CLOCK_MONOTONIC, &until);
    const std::uint64_t abs_ns = static_cast<std::uint64_t>(until.tv_nsec) + (deadline - now);
    until.tv_sec += static_cast<time_t>(abs_ns / 1000000000ull);
    until.tv_nsec = static_cast<long>(abs_ns % 1000000000ull);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
        if (sdl_signal_seen()) return;
    }
}

std::int64_t backend_time_seconds() {
    if (fixed_time) return start_seconds + static_cast<std::int64_t>(sdl_clock_ns() / ns_per_s);
    return static_cast<std::int64_t>(time(nullptr));
}
