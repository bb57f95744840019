// The BIOS tick from a clock: 1193182 / 65536 ticks a second, worked out in exact integers from
// the time elapsed, so the count never drifts however long the program runs.
#pragma once

#include <cstdint>

#include "platform.h"

constexpr std::uint64_t ns_per_s = 1000000000;

// Whole ticks in `ns` nanoseconds: floor(ns * 1193182 / (65536 * 10^9)).
constexpr std::uint64_t ticks_at(std::uint64_t ns) {
    return static_cast<std::uint64_t>(static_cast<unsigned __int128>(ns) * pit_input_hz /
                                      (pit_counts_per_tick * ns_per_s));
}

// The first nanosecond at which ticks_at() reaches `tick`.
constexpr std::uint64_t ns_of_tick(std::uint64_t tick) {
    const auto num = static_cast<unsigned __int128>(tick) * pit_counts_per_tick * ns_per_s;
    return static_cast<std::uint64_t>((num + pit_input_hz - 1) / pit_input_hz);
}
