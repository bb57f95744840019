// The runner's trace (--trace FILE): a JSON line for every block copy into the frame memory,
// with the tick, what the program linked with it says of its state, and the frame's CRC-32.
#pragma once

#include <string>

#include "instruments/output_file.h"

// Described by the program linked with the runner: its state as JSON members for the trace,
// without braces ("\"lives\":3,..."). The default describes nothing.
void headless_describe_game(std::string& out);

// Writes the trace to `file` from now on, and closes it when the program ends; a failed write
// or close leaves its reason in file->error.
void trace_attach(output_file* file);
