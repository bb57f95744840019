// The game-over prompt: the banner across the screen, and what each key does there. The prompt
// takes one code per key, so an extended key is its 0 (ignored) and then its second code.
#include <gtest/gtest.h>

#include "flow_support.h"

namespace {

using namespace flow;

class prompt : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new game_dir(sheet{});
        lost = new headless_result(play(dir->path, play_hard));
        start = new headless_result(play(dir->path, ""));
    }
    static void TearDownTestSuite() {
        delete start;
        delete lost;
        delete dir;
    }
    void SetUp() override {
        ASSERT_TRUE(waits_for_key(*lost)) << lost->out;
        ASSERT_GE(banner_index(lost->trace), 1) << "no game over";
    }
    static game_dir* dir;
    static headless_result* lost;   // the game lost, waiting at the prompt
    static headless_result* start;  // the title menu's first showing
};

game_dir* prompt::dir = nullptr;
headless_result* prompt::lost = nullptr;
headless_result* prompt::start = nullptr;

TEST_F(prompt, banner_is_a_black_band_across_the_screen_with_two_red_lines) {
    const auto want = drawn_text({{124, 90, "GAME OVER", 4}, {88, 100, "PLAY AGAIN? (Y/N)", 4}});
    EXPECT_TRUE(same_pixels(lost->screen, want, banner_band));

    // The step that took the last life is abandoned before the status lines are drawn, so the
    // lives line still shows the count of the step before.
    const auto& before = lost->trace[banner_index(lost->trace) - 1];
    const std::string lives = "LIVES: " + std::to_string(before.lives);
    EXPECT_TRUE(same_pixels(lost->screen, drawn_text({{10, 190, lives.c_str(), 15}}),
                            box{10, 190, 140, 10}));
}

TEST_F(prompt, y_in_either_case_or_as_an_extended_keys_second_code_replays) {
    for (const char* keys : {"wait Y\n", "wait y\n", "wait ext:89\n", "wait ext:121\n",
                             "wait Enter\nwait x\nwait ext:72\nwait Y\n"}) {
        SCOPED_TRACE(keys);
        const auto r = play(dir->path, play_hard + keys);
        ASSERT_TRUE(waits_for_key(r)) << r.out;
        EXPECT_EQ(end_tick(r), end_tick(*lost)) << "the prompt waits with no game step";
        // The title menu of a fresh game, on the screen start-up built.
        EXPECT_TRUE(same_pixels(r.screen, start->screen, whole_screen));
        const auto& now = r.trace.back();
        EXPECT_EQ(now.lives, 3);
        EXPECT_EQ(now.score, 0);
        EXPECT_EQ(now.player_x, 220);
    }
}

TEST_F(prompt, every_other_key_leaves_the_banner_and_reads_the_next_key) {
    for (const char* keys : {"Up", "Down", "Left", "Right", "Enter", "Space", "x", "H", "P", "K",
                             "code:0", "ext:72", "ext:13", "ext:28"}) {
        SCOPED_TRACE(keys);
        const auto r = play(dir->path, play_hard + "wait " + keys + "\n");
        ASSERT_TRUE(waits_for_key(r)) << r.out;
        EXPECT_TRUE(same_pixels(r.screen, lost->screen, whole_screen));
        EXPECT_EQ(r.trace.size(), lost->trace.size()) << "nothing is presented again";
    }
}

}  // namespace
