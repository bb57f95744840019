// The tune as a listener hears it: pitches as the count on timer channel 2, lengths in ticks.
#pragma once

#include <cstdint>

namespace tune {

constexpr std::uint32_t rest = 0;
constexpr std::uint32_t g4 = 3043;
constexpr std::uint32_t a4 = 2711;
constexpr std::uint32_t b4 = 2415;
constexpr std::uint32_t c5 = 2281;
constexpr std::uint32_t d5 = 2032;
constexpr std::uint32_t e5 = 1810;
constexpr std::uint32_t hit = 5965;  // 200 Hz

struct note {
    std::uint32_t pitch;
    int ticks;
};

// One pass: three phrases, the third a fourth higher, and a last rest of one tick.
constexpr note pass[25] = {
    {a4, 8},   {a4, 8}, {b4, 8}, {c5, 8}, {b4, 8}, {a4, 8}, {g4, 16}, {rest, 4},  //
    {a4, 8},   {a4, 8}, {b4, 8}, {c5, 8}, {b4, 8}, {a4, 8}, {g4, 16}, {rest, 4},  //
    {c5, 8},   {c5, 8}, {d5, 8}, {e5, 8}, {d5, 8}, {c5, 8}, {b4, 16}, {rest, 4},  //
    {rest, 1},
};
constexpr int pass_ticks = 205;

}  // namespace tune
