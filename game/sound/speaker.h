// The PC speaker's tone: timer channel 2 as a square wave, gated onto the speaker.
#pragma once

#include <cstdint>

// Sounds `freq` Hz, or silences the speaker for 0. The tone keeps sounding until the next call.
void play_note(std::uint16_t freq);
