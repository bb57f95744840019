// The title menu and the difficulty menu, driven through the headless runner as a player
// would: what each key does to the highlight, what the play field shows after the choice, and
// how the chosen difficulty sets the speed at which enemies fall.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "flow_support.h"

namespace {

using namespace flow;

class menus : public solid_sheet_suite {};

// "Up Esc" as a script that gives each key the next time the game waits for one.
std::string waits(const std::string& keys) {
    std::istringstream in(keys);
    std::string script;
    for (std::string k; in >> k;) script += "wait " + k + "\n";
    return script;
}

int key_count(const std::string& keys) {
    std::istringstream in(keys);
    int n = 0;
    for (std::string k; in >> k;) ++n;
    return n;
}

TEST_F(menus, first_showing_has_play_in_yellow_over_exit_in_white_and_the_music_on) {
    const auto r = play(dir->path, "");
    ASSERT_TRUE(waits_for_key(r)) << r.out;
    EXPECT_TRUE(same_pixels(r.screen, title_menu(0), menu_box));
    EXPECT_NE(r.out.find("video mode: 13h"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("user tick vector: hooked"), std::string::npos) << r.out;
}

struct menu_case {
    const char* keys;
    int selected;
};

// Every key read is preceded by a fresh drawing and present of the menu, so the trace holds
// the two presents of start-up and one for each showing of the menu.
TEST_F(menus, title_menu_moves_and_wraps_on_up_and_down_and_ignores_every_other_key) {
    const menu_case cases[] = {
        {"", 0},
        {"Up", 1},
        {"Down", 1},
        {"Up Up", 0},
        {"Down Down", 0},
        {"Up Down", 0},
        {"H", 1},  // a plain key with the code of Up or Down acts as it
        {"P", 1},
        {"ext:72", 1},
        {"Esc", 0},
        {"Up Esc", 1},
        {"Up Space Left Right", 1},
        {"Up h p Y N", 1},
        {"Up ext:75 ext:77 code:0", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const auto r = play(dir->path, waits(c.keys));
        ASSERT_TRUE(waits_for_key(r)) << r.out;
        EXPECT_TRUE(same_pixels(r.screen, title_menu(c.selected), menu_box));
        EXPECT_EQ(r.trace.size(), static_cast<std::size_t>(2 + key_count(c.keys) + 1));
    }
}

TEST_F(menus, difficulty_menu_opens_on_easy_replaces_the_title_menu_and_wraps) {
    const menu_case cases[] = {
        {"", 0},
        {"Down", 1},
        {"Down Down", 2},
        {"Down Down Down", 0},
        {"Up", 2},
        {"Up Up", 1},
        {"Up Up Up", 0},
        {"Down Up", 0},
        {"P H H", 2},
        {"Esc", 0},  // no way back to the title menu
        {"Down Esc Space Left Right y", 1},
        {"Down ext:75 code:0", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const auto r = play(dir->path, waits(std::string("Enter ") + c.keys));
        ASSERT_TRUE(waits_for_key(r)) << r.out;
        EXPECT_TRUE(same_pixels(r.screen, difficulty_menu(c.selected), menu_box));
        EXPECT_EQ(r.trace.size(), static_cast<std::size_t>(2 + 1 + key_count(c.keys) + 1));
    }
}

TEST_F(menus, the_choice_clears_the_menu_box_and_leaves_the_rest_of_the_screen_alone) {
    auto expected = play(dir->path, "").screen;
    ASSERT_EQ(expected.size(), 64000u);
    paint_box(expected, menu_box.x, menu_box.y, menu_box.w, menu_box.h, 0);

    // With a limit of one tick the run ends before the first game step.
    const auto r = play(dir->path, play_normal, {"--ticks", "1"});
    ASSERT_EQ(r.last_line(), "ended: tick limit at tick 1");
    EXPECT_TRUE(same_pixels(r.screen, expected, whole_screen));
    for (int y = 185; y < 199; ++y)
        for (int x = 220; x < 234; ++x) ASSERT_EQ(r.pixel(x, y), player_colour) << x << "," << y;
}

// The fall per step, for small, medium and large enemies.
struct speed_case {
    const std::string* keys;
    double multiplier;
    std::map<int, int> fall;
};

TEST_F(menus, each_difficulty_reaches_the_falling_speed_of_every_kind) {
    const speed_case cases[] = {
        {&play_easy, 0.5, {{1, 1}, {2, 1}, {3, 2}}},
        {&play_normal, 1.0, {{1, 2}, {2, 3}, {3, 5}}},
        {&play_hard, 1.5, {{1, 3}, {2, 5}, {3, 7}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.multiplier);
        const auto r = play(dir->path, *c.keys, {"--ticks", "400"});
        ASSERT_FALSE(r.trace.empty());
        EXPECT_EQ(r.trace.back().multiplier, c.multiplier);

        // Between two presents one step apart, an enemy that is still the same one (same
        // slot, column and kind, not freshly placed on row 0) has fallen by its kind's step.
        std::map<int, int> seen;
        for (std::size_t i = 1; i < r.trace.size(); ++i) {
            const auto& before = r.trace[i - 1];
            const auto& after = r.trace[i];
            if (after.tick != before.tick + 1) continue;
            for (std::size_t s = 0; s < before.enemies.size(); ++s) {
                const auto& a = before.enemies[s];
                const auto& b = after.enemies[s];
                if (!a[3] || !b[3] || a[0] != b[0] || a[2] != b[2] || b[1] == 0) continue;
                ASSERT_EQ(b[1] - a[1], c.fall.at(a[2]))
                    << "kind " << a[2] << ", slot " << s << ", tick " << after.tick;
                ++seen[a[2]];
            }
        }
        EXPECT_EQ(seen.size(), 3u) << "not every kind was seen falling";
    }
}

}  // namespace
