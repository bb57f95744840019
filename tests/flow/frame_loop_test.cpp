// The frame loop through the headless runner: a step per tick, one key a step, the player's
// range, the steps made up after a stall, Esc in the middle of them, and midnight.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game_fixture.h"

namespace play {
namespace {

std::string at_ticks(int from, int to, const std::string& keys) {
    std::string s;
    for (int t = from; t <= to; ++t) s += std::to_string(t) + " " + keys + "\n";
    return s;
}

std::vector<std::uint64_t> ticks_of(const std::vector<trace_frame>& steps) {
    std::vector<std::uint64_t> t;
    for (const auto& s : steps) t.push_back(s.tick);
    return t;
}

std::vector<std::uint64_t> one_per_tick(std::uint64_t from, std::uint64_t to) {
    std::vector<std::uint64_t> t;
    for (auto i = from; i <= to; ++i) t.push_back(i);
    return t;
}

// Every enemy alive in two presents in a row fell by one step's distance between them.
void expect_one_step_apart(const trace_frame& a, const trace_frame& b) {
    for (int i = 0; i < max_enemies; ++i) {
        const auto &e = a.enemies[i], &f = b.enemies[i];
        if (!e[3] || !f[3] || f[1] == 0) continue;  // freed, or a new one in the slot
        EXPECT_EQ(f[1] - e[1], expected_speed(e[2], a.multiplier)) << "slot " << i;
    }
}

TEST(frame_loop, holding_right_then_left_walks_the_player_from_220_to_300_and_back_to_160) {
    const game_dir dir(sheet{.enemies = false});
    const std::string keys = play_normal + at_ticks(1, 20, "Right") + at_ticks(21, 60, "Left");
    const struct {
        int ticks;
        int shown_at;
    } runs[] = {{21, 300}, {62, 160}};
    for (const auto& run : runs) {
        SCOPED_TRACE(testing::Message() << run.ticks << " ticks");
        const auto r = run_headless(
            {.keys = keys, .args = {"--ticks", std::to_string(run.ticks)}, .dir = dir.path});
        const auto steps = game_steps(r);
        ASSERT_EQ(ticks_of(steps), one_per_tick(1, run.ticks - 1));
        for (const auto& s : steps) {
            const int t = static_cast<int>(s.tick);
            const int want =
                t <= 20 ? std::min(220 + 5 * t, 300) : std::max(300 - 5 * (t - 20), 160);
            ASSERT_EQ(s.player_x, want) << "tick " << t;
        }
        // One player on the screen, where the last step left it: no trail of old positions.
        int n = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 160; x < 320; ++x)
                if (r.pixel(x, y) == player_colour) {
                    ++n;
                    EXPECT_TRUE(x >= run.shown_at && x < run.shown_at + 14 && y >= 185 && y < 199)
                        << x << "," << y;
                }
        EXPECT_EQ(n, 14 * 14);
    }
}

TEST(frame_loop, other_keys_move_nothing_and_capital_k_and_m_move_like_the_arrows) {
    const game_dir dir;
    const auto r =
        run_headless({.keys = play_normal + "2 M\n3 M\n4 Up\n5 Space\n6 K\n7 m\n8 Enter\n",
                      .args = {"--ticks", "10"},
                      .dir = dir.path});
    const auto steps = game_steps(r);
    ASSERT_EQ(steps.size(), 9u);
    const int want[] = {220, 225, 230, 230, 230, 225, 225, 225, 225};
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(steps[i].player_x, want[i]) << "tick " << steps[i].tick;
}

// After the step of tick 10 the clock jumps to 15: the five stalled steps run back to back, each
// with a key of its own, a fall of every enemy and a present.
TEST(frame_loop, a_stall_of_five_ticks_is_made_up_by_steps_in_a_row) {
    const game_dir dir;
    const auto r = run_headless(
        {.keys = play_normal + "10 Right Right Right Right Right Right Right\n10 stall 5\n",
         .args = {"--ticks", "20"},
         .dir = dir.path});
    const auto steps = game_steps(r);
    std::vector<std::uint64_t> want = one_per_tick(1, 10);
    want.insert(want.end(), 5, 15);
    for (std::uint64_t t = 16; t <= 19; ++t) want.push_back(t);
    ASSERT_EQ(ticks_of(steps), want);
    const int xs[] = {225, 230, 235, 240, 245, 250, 255};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(steps[9 + i].player_x, xs[i]) << "step " << 10 + i;
    for (std::size_t i = 1; i < steps.size(); ++i) expect_one_step_apart(steps[i - 1], steps[i]);
}

TEST(frame_loop, esc_ends_the_program_in_the_middle_of_the_steps_made_up) {
    const game_dir dir;
    const auto r = run_headless({.keys = play_normal + "10 Right Right Esc Right\n10 stall 5\n",
                                 .args = {"--ticks", "40"},
                                 .dir = dir.path});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.last_line(), "ended: quit at tick 15");
    EXPECT_NE(r.out.find("video mode: 03h"), std::string::npos);
    const auto steps = game_steps(r);
    ASSERT_EQ(steps.size(), 11u);   // ticks 1 to 10, then the first of the five owed; Esc
    EXPECT_EQ(steps[9].tick, 10u);  // ends the second before its present
    EXPECT_EQ(steps[10].tick, 15u);
    EXPECT_EQ(steps[10].player_x, 230);
}

// The BIOS count starts again from 0 after 1800B0h ticks a day; a game across midnight still
// runs a step per tick, and makes up a stall across it in full.
TEST(frame_loop, a_game_across_midnight_keeps_a_step_per_tick) {
    const struct {
        long start;  // --time: seconds since 1970
        int stall_at;
    } cases[] = {{86399, 0}, {86398, 0}, {5 * 86400 - 1, 0}, {86399, 16}, {86399, 18}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "--time " << c.start << ", stall at " << c.stall_at);
        const long count_at_start = (c.start % 86400) * 1193182 / 65536;
        const long to_midnight = 0x1800B0 - count_at_start;
        ASSERT_GT(to_midnight, 5);
        ASSERT_LT(to_midnight, 40);

        std::string keys = play_normal;
        if (c.stall_at) keys += std::to_string(c.stall_at) + " stall 5\n";
        const game_dir dir;
        const auto r = run_headless({.keys = keys,
                                     .args = {"--time", std::to_string(c.start), "--ticks", "80"},
                                     .dir = dir.path});
        const auto steps = game_steps(r);
        ASSERT_EQ(steps.size(), 79u);
        if (!c.stall_at) {
            EXPECT_EQ(ticks_of(steps), one_per_tick(1, 79));
        }
        for (std::size_t i = 1; i < steps.size(); ++i)
            expect_one_step_apart(steps[i - 1], steps[i]);
    }
}

}  // namespace
}  // namespace play
