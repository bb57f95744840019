// The window's step log (ZANTOR_STEP_LOG=FILE, see README: "Developer settings"): one line per
// moment of the machine, for measuring the pacing. Lines: "start NS" (the monotonic clock at
// start), "copy NS TICK BIOS", "key NS TICK BIOS", "sound NS TICK BIOS ON DIVISOR",
// "pause NS TICK BIOS", "resume NS TICK BIOS" and "show NS"; NS nanoseconds on the machine's
// clock, TICK the ticks elapsed by then, BIOS the BIOS tick count.
#pragma once

#include <cstdint>

// Opens the log at `path` and attaches it; `clock_ns` reads the machine's clock, `start_ns`
// is the monotonic clock's reading at its zero. False, saying why on standard error, when
// the file cannot be written.
bool step_log_attach(const char* path, std::uint64_t (*clock_ns)(), std::uint64_t start_ns);
