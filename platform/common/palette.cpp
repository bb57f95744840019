#include "common/palette.h"

#include <array>

namespace {

using rgb = std::array<std::uint8_t, 3>;
using table = std::array<rgb, 256>;

// Indices 0..15: the sixteen text-mode colours, built from the levels 00h, 15h, 2Ah, 3Fh.
// Bit 0 blue, bit 1 green, bit 2 red, bit 3 bright; colour 6 is brown rather than dark yellow.
constexpr rgb standard_colour(int i) {
    const std::uint8_t base = (i & 8) ? 0x15 : 0x00;
    const std::uint8_t on = (i & 8) ? 0x3F : 0x2A;
    rgb c{static_cast<std::uint8_t>((i & 4) ? on : base),
          static_cast<std::uint8_t>((i & 2) ? on : base),
          static_cast<std::uint8_t>((i & 1) ? on : base)};
    if (i == 6) c = rgb{0x2A, 0x15, 0x00};
    return c;
}

// Five levels from a band's floor to its maximum, used to walk the hue wheel.
struct band {
    std::uint8_t level[5];
};

// Three intensities (maxima 3Fh, 1Ch, 10h), each in three saturations.
constexpr band bands[9] = {
    {{0x00, 0x10, 0x1F, 0x2F, 0x3F}}, {{0x1F, 0x27, 0x2F, 0x37, 0x3F}},
    {{0x2D, 0x31, 0x36, 0x3A, 0x3F}}, {{0x00, 0x07, 0x0E, 0x15, 0x1C}},
    {{0x0E, 0x11, 0x15, 0x18, 0x1C}}, {{0x14, 0x16, 0x18, 0x1A, 0x1C}},
    {{0x00, 0x04, 0x08, 0x0C, 0x10}}, {{0x08, 0x0A, 0x0C, 0x0E, 0x10}},
    {{0x0B, 0x0C, 0x0D, 0x0F, 0x10}},
};

// 24 hues from blue through magenta, red, yellow, green and cyan back towards blue: in each
// sixth of the wheel one component climbs or falls through the band's levels in four steps.
constexpr rgb hue(const band& b, int h) {
    const int sixth = h / 4;
    const int step = h % 4;
    const std::uint8_t lo = b.level[0];
    const std::uint8_t hi = b.level[4];
    const std::uint8_t up = b.level[step];
    const std::uint8_t down = b.level[4 - step];
    switch (sixth) {
        case 0:
            return {up, lo, hi};  // blue -> magenta: red climbs
        case 1:
            return {hi, lo, down};  // magenta -> red: blue falls
        case 2:
            return {hi, up, lo};  // red -> yellow: green climbs
        case 3:
            return {down, hi, lo};  // yellow -> green: red falls
        case 4:
            return {lo, hi, up};  // green -> cyan: blue climbs
        default:
            return {lo, down, hi};  // cyan -> blue: green falls
    }
}

constexpr table build() {
    table t{};
    for (int i = 0; i < 16; ++i) t[i] = standard_colour(i);
    constexpr std::uint8_t grey[16] = {0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11, 0x14, 0x18,
                                       0x1C, 0x20, 0x24, 0x28, 0x2D, 0x32, 0x38, 0x3F};
    for (int i = 0; i < 16; ++i) t[16 + i] = rgb{grey[i], grey[i], grey[i]};
    for (int b = 0; b < 9; ++b)
        for (int h = 0; h < 24; ++h) t[32 + b * 24 + h] = hue(bands[b], h);
    for (int i = 248; i < 256; ++i) t[i] = rgb{0, 0, 0};
    return t;
}

}  // namespace

const table vga_default_palette = build();
