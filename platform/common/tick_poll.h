// How the machine answers a program that reads the BIOS tick word, the same on the emulated PC
// and the real one: the second unmoved reading in a row is a caller polling for the next tick,
// which waits for it rather than spins. The first comes back at once, as on the PC, so a frame
// loop entered within the tick its predecessor last read starts counting from that tick.
#pragma once

#include <cstdint>

struct tick_poll {
    bool read = false;
    std::uint16_t last = 0;
    int unmoved = 0;
};

// True when this reading of `word` should wait for the next tick and read again.
inline bool tick_poll_waits(tick_poll& p, std::uint16_t word) {
    return p.read && word == p.last && ++p.unmoved >= 2;
}

// The reading the program gets; gives `word` back.
inline std::uint16_t tick_poll_seen(tick_poll& p, std::uint16_t word) {
    if (!p.read || word != p.last) p.unmoved = 0;
    p.read = true;
    p.last = word;
    return word;
}
