#include "win32/win_clock.h"

#include <windows.h>
// After windows.h, which it needs.
#include <timeapi.h>

namespace {

// The waits' timeouts are whole milliseconds, which Windows keeps to within one of its timer
// periods: raised to 1 ms for the run, they end within a millisecond of the tick. A wait that
// ends on its own timeout costs no more than the wait (no timer to set before it, and Windows
// keeps the queue's wake mask from the last one), where a waitable timer's costs a call to set
// it and another to arm the queue again each time.
bool period_raised = false;

// Messages that wake a wait: input, sent and posted messages and repaints. Timers do not:
// a system timer (Wine's mouse tracking polls the pointer on one every 400 ms) is served at
// the next look at the queue, which comes at least once a second.
constexpr DWORD wake_mask = QS_ALLINPUT & ~QS_TIMER;
// The queue is looked at this often even where nothing woke a wait, so that a timer's
// message and whatever else Windows posts without waking are not left for long.
constexpr DWORD look_every_ms = 1000;
DWORD last_look_ms = 0;

// `ns` as a timeout, rounded up, so that the wait never ends before its moment.
DWORD timeout_ms(std::uint64_t ns) {
    if (!period_raised) {
        timeBeginPeriod(1);
        period_raised = true;
    }
    const std::uint64_t ms = (ns + 999999) / 1000000;
    return ms < INFINITE ? static_cast<DWORD>(ms) : INFINITE - 1;
}

}  // namespace

void win_sleep_ns(std::uint64_t ns) {
    Sleep(timeout_ms(ns));
}

bool win_wait_message_ns(std::uint64_t ns) {
    const DWORD ms = timeout_ms(ns);
    const DWORD now = GetTickCount();
    if (now - last_look_ms >= look_every_ms) {
        last_look_ms = now;
        return true;
    }
    // Input already queued but not yet taken counts too, so none waits for the tick.
    if (MsgWaitForMultipleObjectsEx(0, nullptr, ms, wake_mask, MWMO_INPUTAVAILABLE) == WAIT_TIMEOUT)
        return false;
    last_look_ms = GetTickCount();
    return true;
}
