// What the flow tests share beyond the game fixture: a suite on one sheet of solid boxes, so
// that enemies hit the player within a few hundred ticks, the game run at the quick-loss time,
// and pictures of text drawn by the game's own draw_text to compare the runner's screen with.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "gfx/screen.h"
#include "gfx/text.h"
#include "headless_run.h"

namespace flow {

// A suite whose tests all play on one sheet of solid boxes, made once for the suite.
class solid_sheet_suite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { dir = new game_dir(sheet{}); }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    static inline game_dir* dir = nullptr;
};

// Runs the game in `dir` at the quick-loss time, with a guard on the ticks it may run.
inline headless_result play(const std::string& dir, const std::string& keys,
                            std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--time", quick_loss_time, "--ticks", "3000"};
    args.insert(args.end(), more.begin(), more.end());  // a later --ticks wins
    return run_headless({keys, args, dir, false});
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
