// Waiting for the next tick on Windows without spinning.
#pragma once

#include <cstdint>

// Sleeps `ns` on a waitable timer: a high-resolution one where the system has it, else one
// with the system's timer resolution raised to a millisecond for as long as the program runs.
void win_sleep_ns(std::uint64_t ns);
