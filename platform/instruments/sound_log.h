// The runner's sound log (--sound FILE): a JSON line for every write to the speaker that may
// sound, with the tick, the gate and the divisor.
#pragma once

#include <cstdio>

// Writes the log to `file` from now on, and closes it when the program ends.
void sound_log_attach(std::FILE* file);
