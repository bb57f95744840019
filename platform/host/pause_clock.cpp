#include "host/pause_clock.h"

#include <time.h>

#include <csignal>

namespace {

timespec start_time;
std::uint64_t excluded = 0;   // time taken out of the clock so far
std::uint64_t paused_at = 0;  // wall time the machine paused at, while it is paused
std::uint64_t last_seen = 0;  // wall time of the last look at the clock
unsigned reasons = 0;

volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t stop_asked = 0;
// A SIGTSTP not yet acted on; a SIGCONT that comes before the stop is made cancels it (`fg`
// straight after Ctrl+Z), as the process then never stopped.
volatile std::sig_atomic_t stop_wanted = 0;

#ifndef _WIN32
void on_continue(int) {
    if (stop_wanted)
        stop_wanted = 0;
    else
        continued = 1;
}

void on_stop(int) {
    stop_asked = 1;
    stop_wanted = 1;
}
#endif

}  // namespace

void pause_start() {
    clock_gettime(CLOCK_MONOTONIC, &start_time);
    // Windows stops and continues no process from a terminal: only the window pauses there.
#ifndef _WIN32
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sa.sa_handler = on_continue;
    sigaction(SIGCONT, &sa, nullptr);
    sa.sa_handler = on_stop;
    sigaction(SIGTSTP, &sa, nullptr);
#endif
}

std::uint64_t pause_wall_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::uint64_t>(t.tv_sec - start_time.tv_sec) * 1000000000ull +
           static_cast<std::uint64_t>(t.tv_nsec) - static_cast<std::uint64_t>(start_time.tv_nsec);
}

std::uint64_t pause_clock_ns() {
    const std::uint64_t now = pause_wall_ns();
    // A stop cannot be seen coming (SIGSTOP), only its end: the time since the last look
    // at the clock is taken to have been stopped. The program looks at least once a tick.
    if (continued) {
        continued = 0;
        if (!reasons && now > last_seen) excluded += now - last_seen;
    }
    last_seen = now;
    return (reasons ? paused_at : now) - excluded;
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
    pause_clock_ns();  // takes in a stop that has just ended before the clock is held
    const unsigned after = on ? before | reason : before & ~static_cast<unsigned>(reason);
    if ((before != 0) == (after != 0)) {
        reasons = after;
        return false;
    }
    const std::uint64_t now = pause_wall_ns();
    if (after)
        paused_at = now;
    else
        excluded += now - paused_at;
    reasons = after;
    last_seen = now;
    return true;
}

bool pause_stop_asked() {
    if (!stop_asked) return false;
    stop_asked = 0;
    return true;
}

void pause_stop_now() {
#ifndef _WIN32
    // A continue that came after the request cancelled it: stopping now would be for good.
    // The stop is a SIGSTOP, which stops the process whatever its process group (a SIGTSTP
    // is dropped in one that no shell could continue).
    if (stop_wanted) std::raise(SIGSTOP);
#endif
    stop_wanted = 0;
}
