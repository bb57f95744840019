// The music of the real game, through the headless runner's log of every write that changes
// what the speaker does: the tune in the title menu, through a lost game and its replay, and
// silence at the end even while a hit sounds.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "headless_run.h"
#include "tune.h"

namespace {

using namespace tune;

std::uint32_t heard(const sound_event& e) {
    return e.on ? e.divisor : rest;
}

// What sounds after each tick at which anything was written.
std::map<std::uint64_t, std::uint32_t> after_each_tick(const std::vector<sound_event>& log) {
    std::map<std::uint64_t, std::uint32_t> at;
    for (const auto& e : log) at[e.tick] = heard(e);
    return at;
}

TEST(tune_run, the_title_menu_plays_the_tune_pass_after_pass_with_no_gap_between_notes) {
    // A key due long after the run ends keeps the game waiting in the menu, tick by tick.
    const auto r =
        run_headless({.keys = "100000 Esc\n", .args = {"--ticks", "420"}, .sound = true});
    ASSERT_FALSE(r.sound.empty()) << r.err;

    std::map<std::uint64_t, std::uint32_t> want;
    std::uint64_t t = 0;
    while (t < 420) {
        for (const auto& n : pass) {
            if (t >= 420) break;
            want[t] = n.pitch;
            t += n.ticks;
        }
    }
    EXPECT_EQ(after_each_tick(r.sound), want);

    // A note follows a note directly: the speaker is switched off only where a rest begins.
    bool was_on = false;
    for (const auto& e : r.sound) {
        if (was_on && !e.on) {
            EXPECT_EQ(want.at(e.tick), rest) << "silence at tick " << e.tick;
        }
        was_on = e.on;
    }
}

class tune_in_play : public ::testing::Test {
protected:
    static void SetUpTestSuite() { dir = new game_dir(sheet{}); }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    static headless_result play(const std::string& keys, const std::string& ticks) {
        return run_headless({.keys = keys,
                             .args = {"--time", quick_loss_time, "--ticks", ticks},
                             .dir = dir->path,
                             .sound = true});
    }
    static game_dir* dir;
};

game_dir* tune_in_play::dir = nullptr;

TEST_F(tune_in_play, hits_sound_200_hz_until_the_next_tick) {
    const auto r = play(play_hard + "wait N\n", "3000");
    const auto at = after_each_tick(r.sound);
    std::set<std::uint64_t> hit_ticks;
    for (const auto& e : r.sound)
        if (heard(e) == hit) hit_ticks.insert(e.tick);
    // Three lives lost, in as many steps or fewer.
    EXPECT_GE(hit_ticks.size(), 1u);
    EXPECT_LE(hit_ticks.size(), 3u);
    for (const std::uint64_t tick : hit_ticks) {
        if (tick == r.sound.back().tick) continue;  // the program ended before the next tick
        const auto next = at.find(tick + 1);
        ASSERT_NE(next, at.end()) << "nothing ended the hit of tick " << tick;
        EXPECT_NE(next->second, hit) << "the hit of tick " << tick << " still sounds";
    }
}

TEST_F(tune_in_play, a_replay_leaves_the_tune_playing_on_from_where_it_was) {
    // The same lost game twice: once the prompt waits out the run, once Y replays at once and
    // the title menu waits. The tune must not tell the two apart.
    const auto stays = play(play_hard + "+100000 Y\n", "700");
    const auto replays = play(play_hard + "wait Y\n+100000 Enter\n", "700");
    ASSERT_FALSE(stays.trace.empty());
    const int banner = banner_index(stays.trace);
    ASSERT_GE(banner, 0);
    ASSERT_LT(stays.trace[banner].tick, 700u - pass_ticks) << "a whole pass after the loss";
    ASSERT_GT(replays.trace.size(), stays.trace.size()) << "the replay redrew the screen";

    EXPECT_EQ(after_each_tick(replays.sound), after_each_tick(stays.sound));
    EXPECT_EQ(replays.sound.size(), stays.sound.size());
}

TEST_F(tune_in_play, quitting_while_the_last_hit_sounds_leaves_the_speaker_silent) {
    // N waiting at the prompt is read before the next tick could end the final hit.
    const auto r = play(play_hard + "wait N\n", "3000");
    ASSERT_TRUE(quit(r)) << r.out;
    ASSERT_GE(r.sound.size(), 2u);
    const auto& last = r.sound.back();
    const auto& before = r.sound[r.sound.size() - 2];
    EXPECT_EQ(heard(before), hit);
    EXPECT_EQ(before.tick, last.tick);
    EXPECT_FALSE(last.on);
    EXPECT_NE(r.out.find("speaker: off"), std::string::npos);
    EXPECT_NE(r.out.find("user tick vector: restored"), std::string::npos);
}

}  // namespace
