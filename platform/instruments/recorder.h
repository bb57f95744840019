// The session recorded as a key script the headless runner replays step for step: the window's
// ZANTOR_RECORD=FILE and the page's ?record=1. It listens beside the key path: the keys that
// entered the keyboard buffer, at the tick they went in, and a stall wherever the clock moved
// on by more than a tick between two polls (the program woke late), which the runner then jumps.
// The keys reach the buffer at tick starts only while recording (input/key_hold.h).
#pragma once

#include <string>

#include "instruments/instruments.h"

// Records from now on, into the file at `path` (written a line at a time), or only into
// memory when `path` is null; context.start_seconds is the clock at start, the script's first
// line. False, with `error` saying why, when the file cannot be written.
bool recorder_attach(const char* path, const instrument_context& context, std::string& error);

// The recording was written whole; a failure was said on standard error as it happened.
bool recorder_written(std::string& error);

// The script so far, each finished line included.
const std::string& recorder_text();
