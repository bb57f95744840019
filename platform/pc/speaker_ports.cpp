#include "pc/speaker_ports.h"

namespace {

std::uint8_t gate_port = 0;  // last value written to port 61h
std::uint8_t channel2_mode = 0;
std::uint32_t channel2_count = 65536;
bool low_byte_next = true;  // the lobyte/hibyte flip-flop of channel 2
std::uint8_t latched_low = 0;
int access_mode = 3;  // 1 low byte only, 2 high byte only, 3 low then high

}  // namespace

bool speaker_port_out(std::uint16_t port, std::uint8_t value) {
    switch (port) {
        case 0x43:
            // Only channel 2 is modelled; the other channels' control bytes are ignored.
            if ((value >> 6) == 2) {
                const int access = (value >> 4) & 3;
                if (access == 0) return false;  // a latch command reads, it changes nothing
                access_mode = access;
                channel2_mode = (value >> 1) & 7;
                if (channel2_mode > 5) channel2_mode -= 4;  // modes 6 and 7 are 2 and 3
                low_byte_next = true;
            }
            return false;
        case 0x42:
            if (access_mode == 3 && low_byte_next) {
                latched_low = value;
                low_byte_next = false;
                return false;
            }
            {
                const std::uint32_t count =
                    access_mode == 3   ? static_cast<std::uint32_t>(latched_low | (value << 8))
                    : access_mode == 2 ? static_cast<std::uint32_t>(value << 8)
                                       : value;
                channel2_count = count == 0 ? 65536 : count;
            }
            low_byte_next = true;
            return true;
        case 0x61:
            gate_port = value;
            return true;
        default:
            return false;
    }
}

std::uint8_t speaker_port_in(std::uint16_t port) {
    return port == 0x61 ? gate_port : 0xFF;
}

speaker_state speaker_current() {
    return speaker_state{(gate_port & 3) == 3, channel2_count, channel2_mode};
}

void speaker_reset() {
    gate_port = 0;
    channel2_mode = 0;
    channel2_count = 65536;
    low_byte_next = true;
    access_mode = 3;
}
