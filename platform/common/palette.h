// The 256-colour palette that setting the 320 x 200 mode loads into the DAC.
// The game never changes it; every colour number it draws is an index into it.
#pragma once

#include <array>
#include <cstdint>

// 6-bit DAC values (0..63), red, green, blue for each index.
extern const std::array<std::array<std::uint8_t, 3>, 256> vga_default_palette;

// A 6-bit DAC value widened to 8 bits so that 0 stays 0 and 63 becomes 255.
constexpr std::uint8_t dac_to_8bit(std::uint8_t v) {
    return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}
