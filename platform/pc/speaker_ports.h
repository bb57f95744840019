// Interval timer channel 2 and the speaker gate (ports 42h, 43h, 61h): the hardware behind
// the PC speaker, modelled as far as a program can tell it apart.
#pragma once

#include <cstdint>

#include "pc/tick_clock.h"

struct speaker_state {
    bool on;                // port 61h bits 0 (gate) and 1 (output to speaker) both set
    std::uint32_t divisor;  // the count channel 2 divides 1193182 Hz by (0 is loaded as 65536)
    std::uint8_t mode;      // the channel's counting mode; 3 is the square wave
};

// A port write; returns true when it changed what may sound (a write to 61h or the second byte
// of a count), which is when a listener is told.
bool speaker_port_out(std::uint16_t port, std::uint8_t value);
std::uint8_t speaker_port_in(std::uint16_t port);
speaker_state speaker_current();
void speaker_reset();
