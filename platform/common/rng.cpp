// The random generator: a 32-bit linear congruential generator, the one the C standard gives
// as its example, so every build and every run with the same seed draws the same numbers.
#include "platform.h"

namespace {
std::uint32_t rng_state = 1;
}

void crt_srand(std::uint16_t seed) {
    rng_state = seed;
}

std::int16_t crt_rand() {
    rng_state = rng_state * 1103515245u + 12345u;
    return static_cast<std::int16_t>((rng_state >> 16) & 0x7FFF);
}
