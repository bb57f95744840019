// The sound log (--sound FILE): a JSON line for every write to the speaker that may sound,
// with the tick, the gate and the divisor.
#pragma once

#include <string>

#include "instruments/instruments.h"

// Writes the log into the file at `path` from now on, and closes it when the program ends.
bool sound_log_attach(const char* path, const instrument_context& context, std::string& error);

// The log was written whole; else why not, in `error`.
bool sound_log_written(std::string& error);
