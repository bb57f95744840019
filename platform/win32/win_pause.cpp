// The machine's clock and its pause on Windows, on the performance counter. A Windows process
// is not stopped and continued from a terminal, so only the window pauses it.
#include <windows.h>

#include "sdl/sdl_pause.h"

namespace {

LARGE_INTEGER start_count;
LARGE_INTEGER counts_per_s;
std::uint64_t excluded = 0;   // time taken out of the clock so far
std::uint64_t paused_at = 0;  // wall time the machine paused at, while it is paused
unsigned reasons = 0;

}  // namespace

void pause_start() {
    QueryPerformanceFrequency(&counts_per_s);
    QueryPerformanceCounter(&start_count);
}

std::uint64_t pause_wall_ns() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const auto counts = static_cast<std::uint64_t>(now.QuadPart - start_count.QuadPart);
    const auto rate = static_cast<std::uint64_t>(counts_per_s.QuadPart);
    return counts / rate * 1000000000ull + counts % rate * 1000000000ull / rate;
}

std::uint64_t pause_clock_ns() {
    return (reasons ? paused_at : pause_wall_ns()) - excluded;
}

std::uint64_t pause_excluded_ns() {
    return excluded;
}

bool pause_active() {
    return reasons != 0;
}

unsigned pause_reasons() {
    return reasons;
}

bool pause_set(pause_reason reason, bool on) {
    const unsigned before = reasons;
    const unsigned after = on ? before | reason : before & ~static_cast<unsigned>(reason);
    reasons = after;
    if ((before != 0) == (after != 0)) return false;
    const std::uint64_t now = pause_wall_ns();
    if (after)
        paused_at = now;
    else
        excluded += now - paused_at;
    return true;
}

bool pause_stop_asked() {
    return false;
}

void pause_stop_now() {}
