// What the tests that play the game share: sprites of known colours, painted into the game's
// sprite buffers in-process or into a sheet written as BIN\BG.PCX for the runner; the state a
// game starts with, set by the game's own reset; the keys that lead through the menus; and how
// to read the runner's end and game steps.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/pcx.h"
#include "gfx/screen.h"
#include "headless_run.h"
#include "play/enemies.h"
#include "play/state.h"
#include "sheet_file.h"
#include "sound/music.h"

// Colours of the test sprites, so that a test can tell on the screen what stands where.
constexpr std::uint8_t player_colour = 9;
constexpr std::uint8_t small_colour = 12;
constexpr std::uint8_t medium_colour = 10;
constexpr std::uint8_t large_colour = 13;

inline std::uint8_t colour_of(int size) {
    return size == 1 ? small_colour : size == 2 ? medium_colour : large_colour;
}

// ---- In-process: the game's sprite buffers and state ----------------------------------------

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

// The state a game starts with, by the game's own reset, on NORMAL (the menu's to set), with no
// enemy and no hit sound playing.
inline void start_game_state() {
    reset_game_state();
    for (auto& e : enemies) e = enemy{0, 0, 0, 0};
    enemy_speed_multiplier = 1.0f;
    hit_playing = 0;
    hit_ticks = 0;
}

// ---- Through the runner: a sheet in a scratch folder and the menus' keys --------------------

inline void paint_box(frame_bytes& pic, int x, int y, int w, int h, std::uint8_t colour) {
    for (int r = y; r < y + h; ++r)
        for (int c = x; c < x + w; ++c) pic[static_cast<std::size_t>(r) * 320 + c] = colour;
}

// With a solid player every enemy that reaches its box hits it. With only the left column's
// bottom pixel the player is hit rarely, and never at column 160, where no enemy can fall
// (enemies start at column 161 or further right). With none nothing ever hits.
enum class player_shape { solid, left_foot, none };

// What the sheet paints: the player as shaped, the enemies as solid boxes of their colours or
// not at all (transparent), and the logo's area as a checkerboard.
struct sheet {
    player_shape player = player_shape::solid;
    bool enemies = true;
};

inline frame_bytes sheet_picture(sheet s) {
    frame_bytes pic(64000, 0);
    // 200 is above 191, so the checkerboard's light squares are always written as runs.
    for (int y = logo_y1; y <= logo_y2; ++y)
        for (int x = logo_x1; x <= logo_x2; ++x)
            pic[static_cast<std::size_t>(y) * 320 + x] = (x / 8 + y / 8) % 2 ? 2 : 200;
    if (s.player == player_shape::solid)
        paint_box(pic, sprite_x, sprite_y, sprite_w, sprite_h, player_colour);
    else if (s.player == player_shape::left_foot)
        paint_box(pic, sprite_x, sprite_y + sprite_h - 1, 1, 1, player_colour);
    if (s.enemies) {
        paint_box(pic, compy_x, compy_y, compy_w, compy_h, small_colour);
        paint_box(pic, medium_x, medium_y, medium_w, medium_h, medium_colour);
        paint_box(pic, large_x, large_y, large_w, large_h, large_colour);
    }
    return pic;
}

// A scratch folder to run the game in, with BIN\BG.PCX painted as the sheet says, or with no
// sheet at all (every sprite transparent, no logo); removed with the object.
struct game_dir {
    explicit game_dir(sheet s) : path(make_temp_dir("zantor-game")) {
        std::filesystem::create_directory(path + "/BIN");
        write_pcx(path + "/BIN/BG.PCX", sheet_picture(s));
    }
    game_dir() : path(make_temp_dir("zantor-game")) {}
    ~game_dir() { std::filesystem::remove_all(path); }
    game_dir(const game_dir&) = delete;
    game_dir& operator=(const game_dir&) = delete;
    std::string path;
};

// Key strokes through both menus: PLAY, then the difficulty. The difficulty menu opens on EASY;
// Up wraps to HARD.
inline const std::string play_easy = "wait Enter\nwait Enter\n";
inline const std::string play_normal = "wait Enter\nwait Down\nwait Enter\n";
inline const std::string play_hard = "wait Enter\nwait Up\nwait Enter\n";

// The clock the game is started at seeds its random generator; at this one the solid sheet
// brings a game over on HARD within a hundred ticks.
inline const std::string quick_loss_time = "5";

// Index of the present that showed the game-over banner, the only one made with no lives
// left; -1 when the game never ended.
inline int banner_index(const std::vector<trace_frame>& trace) {
    for (std::size_t i = 0; i < trace.size(); ++i)
        if (trace[i].lives == 0) return static_cast<int>(i);
    return -1;
}

// How the runner ended.
inline bool waits_for_key(const headless_result& r) {
    return r.last_line().rfind("ended: waiting for a key at tick ", 0) == 0;
}

inline bool quit(const headless_result& r) {
    return r.last_line().rfind("ended: quit at tick ", 0) == 0;
}

inline std::uint64_t end_tick(const headless_result& r) {
    const std::string line = r.last_line();
    return std::stoull(line.substr(line.rfind(' ') + 1));
}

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
