// The runner's sound log (--sound FILE): a JSON line for every write to the speaker that may
// sound, with the tick, the gate and the divisor.
#pragma once

#include "instruments/output_file.h"

// Writes the log to `file` from now on, and closes it when the program ends; a failed write or
// close leaves its reason in file->error.
void sound_log_attach(output_file* file);
