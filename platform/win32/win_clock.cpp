#include "win32/win_clock.h"

#include <windows.h>
// After windows.h, which it needs.
#include <timeapi.h>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

HANDLE timer = nullptr;

HANDLE make_timer() {
    HANDLE t = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                      TIMER_ALL_ACCESS);
    if (t) return t;
    // An older system's timers wake at its timer interrupt, 15.6 ms apart unless asked for 1 ms.
    timeBeginPeriod(1);
    return CreateWaitableTimerW(nullptr, TRUE, nullptr);
}

// The timer set to go off `ns` from now; false where there is none.
bool set_timer(std::uint64_t ns) {
    if (!timer) timer = make_timer();
    // A negative due time is relative, in units of 100 ns.
    LARGE_INTEGER due;
    due.QuadPart = -static_cast<LONGLONG>(ns / 100 ? ns / 100 : 1);
    return timer && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE);
}

}  // namespace

void win_sleep_ns(std::uint64_t ns) {
    if (set_timer(ns)) {
        WaitForSingleObject(timer, INFINITE);
        return;
    }
    Sleep(static_cast<DWORD>(ns / 1000000));
}

bool win_wait_message_ns(std::uint64_t ns) {
    if (!set_timer(ns)) {
        const DWORD ms = static_cast<DWORD>(ns / 1000000);
        return MsgWaitForMultipleObjectsEx(0, nullptr, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE) ==
               WAIT_OBJECT_0;
    }
    // Input already queued but not yet taken counts too, so none waits for the tick.
    const DWORD woke =
        MsgWaitForMultipleObjectsEx(1, &timer, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke == WAIT_OBJECT_0) return false;
    CancelWaitableTimer(timer);
    return true;
}
