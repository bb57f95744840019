/*
 * Computes a frame's checksum with zlib's crc32, starting from zero.
 */
#include <zlib.h>

#include "instruments/frame_crc.h"

std::uint32_t frame_crc(const std::uint8_t* bytes, std::size_t size) {
    return static_cast<std::uint32_t>(crc32(0L, bytes, static_cast<uInt>(size)));
}
