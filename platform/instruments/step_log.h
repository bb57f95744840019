// The step log (ZANTOR_STEP_LOG=FILE): one line per moment of the machine, for measuring the
// pacing; its lines are described in the instruments' table (instruments.cpp).
#pragma once

#include <string>

#include "instruments/instruments.h"

// Opens the log at `path` and attaches it; lines carry the moments of context.clock_ns, and
// the first says context.start_ns.
bool step_log_attach(const char* path, const instrument_context& context, std::string& error);

// The log was written whole; else why not, in `error`.
bool step_log_written(std::string& error);

// A line `video PATH`: how the window's picture is scaled, on the CPU or the GPU.
void step_log_video(const char* path);

// A line `audio NAME`: what the window's sound goes into (sdl_audio.cpp says which names).
void step_log_audio(const char* name);
