// The CRC-32 of a frame, as the trace gives it: zlib's where the backend links zlib
// (frame_crc_zlib.cpp), the same sum bit by bit where it does not (frame_crc_bits.cpp: the
// page, whose zlib would be a port fetched while building, and Windows).
#pragma once

#include <cstddef>
#include <cstdint>

std::uint32_t frame_crc(const std::uint8_t* bytes, std::size_t size);
