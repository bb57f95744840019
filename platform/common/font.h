// Our 8 x 8 character set in the layout of the PC ROM font: 128 glyphs of 8 bytes, the glyph
// of code c at bytes 8c to 8c + 7, top row first, bit 7 the leftmost pixel.
#pragma once

#include <cstdint>

extern const std::uint8_t rom_font_8x8[1024];
