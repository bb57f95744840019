// The window's step log (ZANTOR_STEP_LOG=FILE): one line per moment of the machine, for
// measuring the pacing; its lines are described in the README ("Developer settings").
#pragma once

#include <cstdint>

// Opens the log at `path` and attaches it; `clock_ns` reads the machine's clock, `start_ns`
// is the monotonic clock's reading at its zero. False, saying why on standard error, when
// the file cannot be written.
bool step_log_attach(const char* path, std::uint64_t (*clock_ns)(), std::uint64_t start_ns);

// A line `video PATH`: how the window's picture is scaled, on the CPU or the GPU.
void step_log_video(const char* path);
