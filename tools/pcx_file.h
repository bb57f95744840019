// Writing 320 x 200 indexed pictures as 8-bit PCX files in the default palette.
#pragma once

#include <cstdint>
#include <vector>

// The whole file: the 128-byte header, the run-length encoded rows, then the 256-colour
// palette block (0Ch and 768 bytes).
std::vector<std::uint8_t> encode_pcx(const std::uint8_t* pixels, int width, int height);

// One row in PCX run-length form, appended to out: runs never reach into the next row, hold
// at most 63 pixels, and colours 192..255 are always written as runs.
void encode_pcx_row(const std::uint8_t* row, int width, std::vector<std::uint8_t>& out);
