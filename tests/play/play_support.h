// What the play tests share. In-process: a black screen in a back buffer of the test's own, an
// empty enemy table, the state a game starts with, sprites of known shapes, and the generator's
// numbers worked out ahead. Through the runner: a sprite sheet written as BIN\BG.PCX into a
// scratch folder, the keys that lead through the menus, and the game steps of a trace.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "flow/state.h"
#include "gfx/pcx.h"
#include "gfx/screen.h"
#include "headless_run.h"
#include "platform.h"
#include "play/enemies.h"
#include "sheet_file.h"
#include "sound/music.h"

namespace play {

// Colours of the test sprites, so that a test can tell on the screen what stands where.
constexpr std::uint8_t player_colour = 9;
constexpr std::uint8_t small_colour = 12;
constexpr std::uint8_t medium_colour = 10;
constexpr std::uint8_t large_colour = 13;

inline std::uint8_t colour_of(int size) {
    return size == 1 ? small_colour : size == 2 ? medium_colour : large_colour;
}

inline void fill_sprite(std::uint8_t* data, int count, std::uint8_t colour) {
    for (int i = 0; i < count; ++i) data[i] = colour;
}

inline void solid_sprites() {
    fill_sprite(sprite_data, sprite_w * sprite_h, player_colour);
    fill_sprite(compy_sprite_data, compy_w * compy_h, small_colour);
    fill_sprite(medium_enemy_data, medium_w * medium_h, medium_colour);
    fill_sprite(large_enemy_data, large_w * large_h, large_colour);
}

inline void clear_sprites() {
    fill_sprite(sprite_data, sprite_w * sprite_h, 0);
    fill_sprite(compy_sprite_data, compy_w * compy_h, 0);
    fill_sprite(medium_enemy_data, medium_w * medium_h, 0);
    fill_sprite(large_enemy_data, large_w * large_h, 0);
}

// Each test starts on NORMAL from the state a game starts with: a black screen, no enemy, the
// player at 220, solid sprites and no hit sound playing.
class field : public ::testing::Test {
protected:
    void SetUp() override {
        screen.assign(64000, 0);
        screen_buffer = screen.data();
        for (auto& e : enemies) e = enemy{0, 0, 0, 0};
        lives = 3;
        score = 0;
        next_life_score = 10000;
        player_x = 220;
        prev_score = -1;
        prev_lives = -1;
        enemy_speed_multiplier = 1.0f;
        hit_playing = 0;
        hit_ticks = 0;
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

// ---- Through the runner ---------------------------------------------------------------

// The menus: PLAY, then the difficulty; the first game step runs at tick 1.
inline const std::string easy = "wait Enter\nwait Enter\n";
inline const std::string normal = "wait Enter\nwait Down\nwait Enter\n";
inline const std::string hard = "wait Enter\nwait Down\nwait Down\nwait Enter\n";

// Which sprites of the sheet are solid boxes of their colour; the others stay transparent.
struct sheet {
    bool player = true;
    bool enemies = true;
};

// A scratch folder for the game with BIN\BG.PCX painted as the sheet says; removed with the
// object.
class game_dir {
public:
    explicit game_dir(sheet s) : path_(make_temp_dir("zantor-play")) {
        frame_bytes pic(64000, 0);
        const auto paint = [&](int x, int y, int w, int h, std::uint8_t c) {
            for (int r = y; r < y + h; ++r)
                for (int k = x; k < x + w; ++k) pic[static_cast<std::size_t>(r) * 320 + k] = c;
        };
        if (s.player) paint(sprite_x, sprite_y, sprite_w, sprite_h, player_colour);
        if (s.enemies) {
            paint(compy_x, compy_y, compy_w, compy_h, small_colour);
            paint(medium_x, medium_y, medium_w, medium_h, medium_colour);
            paint(large_x, large_y, large_w, large_h, large_colour);
        }
        std::filesystem::create_directory(path_ + "/BIN");
        write_pcx(path_ + "/BIN/BG.PCX", pic);
    }
    // A folder with no sheet at all: every sprite transparent, so nothing ever hits.
    game_dir() : path_(make_temp_dir("zantor-play")) {}
    ~game_dir() { std::filesystem::remove_all(path_); }
    game_dir(const game_dir&) = delete;
    game_dir& operator=(const game_dir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The presents of the game steps: the menus present at tick 0 and the first step runs at tick
// 1; the game-over prompt's present is the one with no life left.
inline std::vector<trace_frame> game_steps(const headless_result& r) {
    std::vector<trace_frame> steps;
    for (const auto& f : r.trace)
        if (f.tick >= 1 && f.lives > 0) steps.push_back(f);
    return steps;
}

// Pixels a step moves an enemy of the kind on the difficulty with that factor.
inline int expected_speed(int size, double multiplier) {
    static const int table[3][3] = {{1, 2, 3}, {1, 3, 5}, {2, 5, 7}};  // [kind][EASY..HARD]
    const int column = multiplier < 0.75 ? 0 : multiplier < 1.25 ? 1 : 2;
    return table[size == 1 ? 0 : size == 2 ? 1 : 2][column];
}

}  // namespace play
