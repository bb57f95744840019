// What a game step costs: one step in-process with ten enemies alive, and whole games through
// the headless runner. Each is reported beside the tick it has to fit in (1193182 / 65536 Hz).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "flow/status.h"
#include "gfx/pcx.h"
#include "gfx/screen.h"
#include "play/enemies.h"
#include "play/move.h"
#include "play/spawn.h"
#include "play/state.h"

namespace {

constexpr double tick_seconds = 65536.0 / 1193182.0;

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void fill(std::uint8_t* data, int count, std::uint8_t colour) {
    for (int i = 0; i < count; ++i) data[i] = colour;
}

// Ten enemies across the field, none over another or over the player at 300: every step
// erases, moves and draws all ten, tests each against the player pixel by pixel, and finds no
// free slot to spawn into.
const enemy ten_alive[max_enemies] = {
    {161, 20, 3, 1},  {182, 60, 3, 1}, {203, 100, 3, 1}, {224, 40, 2, 1},  {237, 80, 2, 1},
    {250, 120, 2, 1}, {263, 30, 1, 1}, {271, 70, 1, 1},  {279, 110, 1, 1}, {287, 150, 1, 1},
};

void game_step(benchmark::State& state) {
    static std::uint8_t back[64000];
    screen_buffer = back;
    fill(sprite_data, sprite_w * sprite_h, 9);
    fill(compy_sprite_data, compy_w * compy_h, 12);
    fill(medium_enemy_data, medium_w * medium_h, 10);
    fill(large_enemy_data, large_w * large_h, 13);
    player_x = 300;
    lives = 3;
    enemy_speed_multiplier = 1.5f;
    const bool score_changes = state.range(0) != 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int i = 0; i < max_enemies; ++i) enemies[i] = ten_alive[i];
        if (score_changes) score = score == 0 ? 250 : 0;  // the score line redrawn
        benchmark::DoNotOptimize(move_enemies());
        spawn_enemies();
        draw_score();
        draw_lives();
        present();
    }
    const double elapsed = seconds_since(start);
    screen_buffer = nullptr;
    // How many such steps would fit in the one tick a step has.
    state.counters["steps_in_a_tick"] =
        static_cast<double>(state.iterations()) * tick_seconds / elapsed;
}
BENCHMARK(game_step)->ArgName("score_changes")->Arg(0)->Arg(1);

// The runner plays NORMAL for N ticks with the real sprite sheet and no outputs but the screen,
// answering Y at every game over; steps per second of wall time, and how many times faster than
// the PC's own 18.2 a second.
void headless_steps(benchmark::State& state) {
    const std::string runner = std::string(ZANTOR_RUN_DIR) + "/../zantor-headless";
    const char* tmp = std::getenv("TMPDIR");
    const std::string keys = std::string(tmp && *tmp ? tmp : "/tmp") + "/zantor-bench-keys";
    {
        std::ofstream script(keys);
        script << "wait Enter\nwait Down\nwait Enter\n";
        for (int game = 0; game < 1000; ++game)
            script << "wait y\nwait Enter\nwait Down\nwait Enter\n";
    }
    const auto ticks = state.range(0);
    const std::string command = runner + " --dir " + ZANTOR_RUN_DIR + " --keys " + keys +
                                " --ticks " + std::to_string(ticks) + " > /dev/null";
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("the runner failed");
    const double elapsed = seconds_since(start);
    const double steps = static_cast<double>(state.iterations()) * static_cast<double>(ticks);
    state.counters["steps_per_second"] = steps / elapsed;
    state.counters["times_real_time"] = steps * tick_seconds / elapsed;
    std::remove(keys.c_str());
}
BENCHMARK(headless_steps)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
