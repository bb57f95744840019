#include "instruments/frame_crc.h"

// zlib's CRC-32 (the polynomial 0xEDB88320, reflected, all ones in and out), a bit at a time:
// the trace of a backend without zlib matches the runner's line for line.
std::uint32_t frame_crc(const std::uint8_t* bytes, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}
