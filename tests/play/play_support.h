// What the play tests share beyond the game fixture. In-process: a black screen in a back
// buffer of the test's own with the state a game starts with and solid sprites, and the
// generator's numbers worked out ahead. Through the runner: the game steps of a trace and the
// speeds they should show.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "game_fixture.h"
#include "platform.h"

namespace play {

// Each test starts on NORMAL from the state a game starts with: a black screen, no enemy, the
// player at 220, solid sprites and no hit sound playing.
class field : public ::testing::Test {
protected:
    void SetUp() override {
        screen.assign(64000, 0);
        screen_buffer = screen.data();
        start_game_state();
        solid_sprites();
    }
    void TearDown() override { screen_buffer = nullptr; }

    static void put(int slot, int x, int y, int size) {
        enemies[slot] = enemy{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                              static_cast<std::int16_t>(size), 1};
    }
    std::uint8_t at(int x, int y) const { return screen.at(static_cast<std::size_t>(y) * 320 + x); }
    void paint(int x, int y, int w, int h, std::uint8_t colour) {
        for (int r = y; r < y + h; ++r)
            for (int c = x; c < x + w; ++c)
                screen.at(static_cast<std::size_t>(r) * 320 + c) = colour;
    }
    // How many pixels of the screen hold the colour.
    int count(std::uint8_t colour) const {
        int n = 0;
        for (const std::uint8_t p : screen) n += p == colour;
        return n;
    }

    std::vector<std::uint8_t> screen;
};

// The generator's first n numbers after seeding.
inline std::vector<int> draws(std::uint16_t seed, int n) {
    crt_srand(seed);
    std::vector<int> r;
    for (int i = 0; i < n; ++i) r.push_back(crt_rand());
    return r;
}

// The first seed whose first n numbers pass the test.
inline std::uint16_t seed_where(int n, const std::function<bool(const std::vector<int>&)>& test) {
    for (std::uint32_t s = 0; s < 65536; ++s)
        if (test(draws(static_cast<std::uint16_t>(s), n))) return static_cast<std::uint16_t>(s);
    ADD_FAILURE() << "no seed gives the draws wanted";
    return 0;
}

// How many numbers `call` took from the generator seeded with `seed`: where the numbers that
// come next stand in the generator's sequence.
inline int draws_taken(std::uint16_t seed, const std::function<void()>& call) {
    crt_srand(seed);
    call();
    const int a = crt_rand(), b = crt_rand(), c = crt_rand();
    const auto seq = draws(seed, 64);
    for (int k = 0; k + 2 < 64; ++k)
        if (seq[k] == a && seq[k + 1] == b && seq[k + 2] == c) return k;
    return -1;
}

}  // namespace play
