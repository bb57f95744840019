// Waiting for the next tick on Windows without spinning.
#pragma once

#include <cstdint>

// Sleeps `ns`, rounded up to whole milliseconds, with the system's timer resolution raised to
// a millisecond for as long as the program runs.
void win_sleep_ns(std::uint64_t ns);

// Waits `ns` in the same way, or until a message comes for the thread's windows (a key, a
// close request), whichever is first: true when a message came, or when the queue has not
// been looked at for a second. The window's event waits go through here, so they end on time,
// not at the system's next tick.
bool win_wait_message_ns(std::uint64_t ns);
