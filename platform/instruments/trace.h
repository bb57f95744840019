// The trace (--trace FILE): a JSON line for every block copy into the frame memory, with the
// tick, what the program linked with it says of its state, and the frame's CRC-32.
#pragma once

#include <string>

#include "instruments/instruments.h"

// Described by the program linked with the trace (runner/trace_probe.cpp): its state as JSON
// members, without braces ("\"lives\":3,..."). The default describes nothing.
void trace_describe_game(std::string& out);

// Writes the trace into the file at `path` from now on, and closes it when the program ends.
bool trace_attach(const char* path, const instrument_context& context, std::string& error);

// The trace was written whole; else why not, in `error`.
bool trace_written(std::string& error);
