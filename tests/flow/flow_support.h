// What the flow tests share: a sprite sheet of solid boxes, so that enemies hit the player
// within a few hundred ticks; pictures of text drawn by the game's own draw_text to compare
// the runner's screen with; and the key strokes that lead through the menus.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/pcx.h"
#include "gfx/screen.h"
#include "gfx/text.h"
#include "headless_run.h"
#include "sheet_file.h"

namespace flow {

// Colours of the sheet's boxes, so a test can tell on the screen what stands where.
constexpr std::uint8_t player_colour = 9;
constexpr std::uint8_t small_colour = 12;
constexpr std::uint8_t medium_colour = 10;
constexpr std::uint8_t large_colour = 13;

// With a solid player every enemy that reaches its box hits it. With only the left column's
// bottom pixel the player is hit rarely, and never at column 160, where no enemy can fall
// (enemies start at column 161 or further right).
enum class player_shape { solid, left_foot };

inline void paint_box(frame_bytes& pic, int x, int y, int w, int h, std::uint8_t colour) {
    for (int r = y; r < y + h; ++r)
        for (int c = x; c < x + w; ++c) pic[static_cast<std::size_t>(r) * 320 + c] = colour;
}

inline frame_bytes sheet_picture(player_shape shape) {
    frame_bytes pic(64000, 0);
    // The logo's area as a checkerboard; 200 is above 191, so it is always written as a run.
    for (int y = logo_y1; y <= logo_y2; ++y)
        for (int x = logo_x1; x <= logo_x2; ++x)
            pic[static_cast<std::size_t>(y) * 320 + x] = (x / 8 + y / 8) % 2 ? 2 : 200;
    if (shape == player_shape::solid)
        paint_box(pic, sprite_x, sprite_y, sprite_w, sprite_h, player_colour);
    else
        paint_box(pic, sprite_x, sprite_y + sprite_h - 1, 1, 1, player_colour);
    paint_box(pic, compy_x, compy_y, compy_w, compy_h, small_colour);
    paint_box(pic, medium_x, medium_y, medium_w, medium_h, medium_colour);
    paint_box(pic, large_x, large_y, large_w, large_h, large_colour);
    return pic;
}

// A folder holding BIN/BG.PCX, to run the game in; removed when the object goes.
struct game_dir {
    explicit game_dir(player_shape shape) : path(make_temp_dir("zantor-flow")) {
        std::filesystem::create_directory(path + "/BIN");
        write_pcx(path + "/BIN/BG.PCX", sheet_picture(shape));
    }
    ~game_dir() { std::filesystem::remove_all(path); }
    game_dir(const game_dir&) = delete;
    game_dir& operator=(const game_dir&) = delete;
    std::string path;
};

// A suite whose tests all play on one sheet of solid boxes, made once for the suite.
class solid_sheet_suite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { dir = new game_dir(player_shape::solid); }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    static inline game_dir* dir = nullptr;
};

// Key strokes through both menus. The difficulty menu opens on EASY; Up wraps to HARD.
inline const std::string play_easy = "wait Enter\nwait Enter\n";
inline const std::string play_normal = "wait Enter\nwait Down\nwait Enter\n";
inline const std::string play_hard = "wait Enter\nwait Up\nwait Enter\n";

// The clock the game is started at seeds its random generator; at this one the solid sheet
// brings a game over on HARD within a hundred ticks.
inline const std::string quick_loss_time = "5";

// Runs the game in `dir` at the quick-loss time, with a guard on the ticks it may run.
inline headless_result play(const std::string& dir, const std::string& keys,
                            std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--time", quick_loss_time, "--ticks", "3000"};
    args.insert(args.end(), more.begin(), more.end());  // a later --ticks wins
    return run_headless({keys, args, dir, false});
}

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

// Index of the present that showed the game-over banner, the only one made with no lives
// left; -1 when the game never ended.
inline int banner_index(const std::vector<trace_frame>& trace) {
    for (std::size_t i = 0; i < trace.size(); ++i)
        if (trace[i].lives == 0) return static_cast<int>(i);
    return -1;
}

struct text_at {
    std::int16_t x;
    std::int16_t y;
    const char* text;
    std::uint8_t colour;
};

// A black screen with the given lines drawn on it by the game's own draw_text.
inline frame_bytes drawn_text(std::initializer_list<text_at> lines) {
    frame_bytes pic(64000, 0);
    const far_ptr saved = screen_buffer;
    screen_buffer = pic.data();
    for (const auto& l : lines) draw_text(l.x, l.y, l.text, l.colour);
    screen_buffer = saved;
    return pic;
}

struct box {
    int x, y, w, h;
};

constexpr box menu_box{220, 80, 80, 64};
constexpr box banner_band{0, 88, 320, 30};
constexpr box whole_screen{0, 0, 320, 200};

// Both frames agree on every pixel of the box; otherwise says how many differ and where first.
inline ::testing::AssertionResult same_pixels(const frame_bytes& got, const frame_bytes& want,
                                              box b) {
    if (got.size() != 64000 || want.size() != 64000)
        return ::testing::AssertionFailure() << "no whole frame to compare";
    int differ = 0;
    std::string first;
    for (int y = b.y; y < b.y + b.h; ++y)
        for (int x = b.x; x < b.x + b.w; ++x) {
            const int g = got[static_cast<std::size_t>(y) * 320 + x];
            const int w = want[static_cast<std::size_t>(y) * 320 + x];
            if (g == w) continue;
            if (differ++ == 0)
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                        std::to_string(g) + ", expected " + std::to_string(w);
        }
    if (differ == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differ << " pixels differ, first " << first;
}

inline std::uint8_t colour_if(bool selected) {
    return selected ? 14 : 15;
}

// The title menu and the difficulty menu as the game draws them, with entry `selected` lit.
inline frame_bytes title_menu(int selected) {
    return drawn_text(
        {{220, 80, "PLAY", colour_if(selected == 0)}, {220, 96, "EXIT", colour_if(selected == 1)}});
}

inline frame_bytes difficulty_menu(int selected) {
    return drawn_text({{220, 80, "DIFFICULTY", 15},
                       {220, 96, "EASY", colour_if(selected == 0)},
                       {220, 112, "NORMAL", colour_if(selected == 1)},
                       {220, 128, "HARD", colour_if(selected == 2)}});
}

}  // namespace flow
