// Runs the real game through build/zantor-headless and reads back what it wrote.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct trace_frame {
    std::uint64_t tick = 0;
    int lives = 0;
    long score = 0;
    long next_life_score = 0;
    int player_x = 0;
    double multiplier = 0;
    std::array<std::array<int, 4>, 10> enemies{};  // x, y, size, active
    std::string frame;                             // CRC-32 of the frame memory
};

struct sound_event {
    std::uint64_t tick = 0;
    bool on = false;
    unsigned divisor = 0;
};

struct headless_options {
    std::string keys;               // the key script's text
    std::vector<std::string> args;  // further options (--ticks, --time, --no-alloc, ...)
    std::string dir;                // the game's current directory; default build/run
    bool sound = false;
};

struct headless_result {
    int status = -1;
    std::string out;  // standard output
    std::string err;  // standard error
    std::vector<trace_frame> trace;
    std::vector<sound_event> sound;
    std::vector<std::uint8_t> screen;  // the frame memory at the end, 64000 bytes
    std::string last_line() const;
    std::uint8_t pixel(int x, int y) const {
        return screen.at(static_cast<std::size_t>(y) * 320 + x);
    }
};

headless_result run_headless(const headless_options& options);

// Runs a shell command line; its exit status, and standard output into `out`.
int run_command(const std::string& command, std::string* out = nullptr);

// A fresh folder under the system's temporary folder, removed by the caller when it likes.
std::string make_temp_dir(const std::string& stem);

// The 64000 bytes of a 320 x 200 frame: pixel (x, y) at y * 320 + x.
using frame_bytes = std::vector<std::uint8_t>;
