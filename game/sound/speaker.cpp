#include "sound/speaker.h"

#include "platform.h"

void play_note(std::uint16_t freq) {
    std::uint8_t tmp;
    if (freq == 0) {
        // Gate and output off; channel 2 keeps its count.
        tmp = port_in(0x61);
        port_out(0x61, static_cast<std::uint8_t>(tmp & 0xFC));
        return;
    }
    // Below 19 Hz the quotient no longer fits in 16 bits; only its low word is loaded.
    const auto divisor = static_cast<std::uint16_t>(pit_input_hz / freq);
    port_out(0x43, 0xB6);  // channel 2, low byte then high byte, mode 3, binary
    port_out(0x42, static_cast<std::uint8_t>(divisor & 0xFF));
    port_out(0x42, static_cast<std::uint8_t>(divisor >> 8));
    tmp = port_in(0x61);
    port_out(0x61, static_cast<std::uint8_t>(tmp | 0x03));
}
