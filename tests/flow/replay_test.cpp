// Replays: Y at the prompt resets the game and rebuilds the screen as start-up did, the next
// game starts from the title menu with the same defaults, the enemies still alive fall on,
// and a long run of games costs no more memory than one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "flow_support.h"

namespace {

using namespace flow;

class replay : public solid_sheet_suite {};

std::string repeated(const std::string& line, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line;
    return s;
}

TEST_F(replay, next_game_starts_on_the_start_up_screen_with_play_then_easy_selected) {
    // The first game goes to PLAY the long way round, plays HARD and moves the player.
    const std::string first =
        "wait Down\nwait Down\nwait Enter\nwait Up\nwait Enter\n" + repeated("+1 Left\n", 3);
    const auto start = play(dir->path, "");
    const auto at_prompt = play(dir->path, first);
    const int banner = banner_index(at_prompt.trace);
    ASSERT_GE(banner, 1);
    ASSERT_NE(at_prompt.trace[banner].player_x, 220);
    ASSERT_GT(at_prompt.trace[banner].score, 0);
    ASSERT_EQ(at_prompt.trace[banner].multiplier, 1.5);

    const auto title = play(dir->path, first + "wait Y\n");
    ASSERT_TRUE(waits_for_key(title)) << title.out;
    EXPECT_TRUE(same_pixels(title.screen, start.screen, whole_screen));
    // One present for the rebuilt screen and one for the title menu.
    EXPECT_EQ(title.trace.size(), at_prompt.trace.size() + 2);
    const auto& reset = title.trace.back();
    EXPECT_EQ(reset.lives, 3);
    EXPECT_EQ(reset.score, 0);
    EXPECT_EQ(reset.next_life_score, 10000);
    EXPECT_EQ(reset.player_x, 220);

    const auto difficulty = play(dir->path, first + "wait Y\nwait Enter\n");
    ASSERT_TRUE(waits_for_key(difficulty)) << difficulty.out;
    EXPECT_TRUE(same_pixels(difficulty.screen, difficulty_menu(0), menu_box));

    const auto next = play(dir->path, first + "wait Y\n" + play_easy,
                           {"--ticks", std::to_string(at_prompt.trace[banner].tick + 5)});
    EXPECT_EQ(next.trace.back().multiplier, 0.5);
}

// At this clock the game is lost before anything scores, so the score line last drawn shows
// 0 as the new game's does; the replay must draw it again on the cleared screen all the same.
TEST_F(replay, status_lines_are_drawn_again_even_when_the_lost_game_ended_on_the_same_score) {
    const std::vector<std::string> scoreless = {"--time", "272"};
    const auto lost = play(dir->path, play_hard, scoreless);
    const int banner = banner_index(lost.trace);
    ASSERT_GE(banner, 1);
    ASSERT_EQ(lost.trace[banner - 1].score, 0);

    const auto r = play(dir->path, play_hard + "wait Y\n", scoreless);
    EXPECT_TRUE(same_pixels(r.screen, play(dir->path, "").screen, whole_screen));
}

TEST_F(replay, enemies_alive_at_the_loss_fall_on_from_the_first_step_of_the_next_game) {
    const auto lost = play(dir->path, play_hard);
    const int banner = banner_index(lost.trace);
    ASSERT_GE(banner, 0);
    const std::uint64_t loss_tick = lost.trace[banner].tick;
    const auto survivors = lost.trace[banner].enemies;

    // The next game is on EASY: small and medium enemies fall 1 a step, large ones 2.
    const std::map<int, int> fall = {{1, 1}, {2, 1}, {3, 2}};
    const std::map<int, std::uint8_t> colour_of = {
        {1, small_colour}, {2, medium_colour}, {3, large_colour}};
    const auto r = play(dir->path, play_hard + "wait Y\n" + play_easy,
                        {"--ticks", std::to_string(loss_tick + 2)});
    ASSERT_FALSE(r.trace.empty());
    const auto& step = r.trace.back();
    // The menus take no time, so the new game's first step comes at the next tick.
    EXPECT_EQ(step.tick, loss_tick + 1);

    int alive = 0;
    for (std::size_t s = 0; s < survivors.size(); ++s) {
        const auto& was = survivors[s];
        if (!was[3]) continue;
        ++alive;
        SCOPED_TRACE("slot " + std::to_string(s));
        const auto& now = step.enemies[s];
        EXPECT_EQ(now[3], 1);
        EXPECT_EQ(now[0], was[0]);
        EXPECT_EQ(now[2], was[2]);
        EXPECT_EQ(now[1], was[1] + fall.at(was[2]));
        const std::uint8_t colour = colour_of.at(was[2]);
        if (now[1] < 200) {
            EXPECT_EQ(r.pixel(now[0], now[1]), colour) << "drawn where it fell";
        }
    }
    EXPECT_GT(alive, 0) << "this game leaves no enemy alive to follow";
}

// With a player that only column 160 can keep safe, the first game collects an extra life
// before it is lost; the next game must again grant its first one at 10000.
TEST(replay_extra_life, first_extra_life_of_the_next_game_comes_at_10000_again) {
    const game_dir dir(sheet{.player = player_shape::left_foot});
    const std::string to_safety = repeated("+1 Left\n", 12);
    const std::string back_into_danger = "+400 Right\n" + repeated("+1 Right\n", 11);
    const std::string keys =
        play_hard + to_safety + back_into_danger + "wait Y\n" + play_hard + to_safety;
    const auto r = play(dir.path, keys, {"--time", "11", "--ticks", "1000"});

    const int banner = banner_index(r.trace);
    ASSERT_GE(banner, 0) << r.out;
    ASSERT_EQ(r.trace[banner].next_life_score, 35000) << "the first game had no extra life";

    bool granted = false;
    for (std::size_t i = banner + 1; i < r.trace.size() && !granted; ++i) {
        const auto& f = r.trace[i];
        if (f.score < 10000) {
            ASSERT_EQ(f.next_life_score, 10000) << "tick " << f.tick;
            ASSERT_LE(f.lives, 3) << "tick " << f.tick;
            continue;
        }
        EXPECT_EQ(f.next_life_score, 35000);
        EXPECT_EQ(f.lives, r.trace[i - 1].lives + 1);
        granted = true;
    }
    EXPECT_TRUE(granted) << "the next game never reached 10000";
}

// The runner run through a small launcher, which reads the most memory of its own the runner
// held (not the pages of the libraries it maps, nor those of the test process).
struct child_run {
    int status = -1;
    long peak_kb = 0;
    std::string out;
};

child_run run_measured(const std::string& dir, const std::string& keys) {
    const std::string tmp = make_temp_dir("zantor-rss");
    std::ofstream(tmp + "/keys") << keys;
    const std::string keys_file = tmp + "/keys", out_file = tmp + "/out", err_file = tmp + "/err";
    std::vector<std::string> args = {ZANTOR_PEAK_RSS, ZANTOR_HEADLESS, "--dir",  dir,
                                     "--keys",        keys_file,       "--time", quick_loss_time,
                                     "--ticks",       "60000"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    child_run r;
    const pid_t pid = fork();
    if (pid == 0) {
        // AddressSanitizer parks freed blocks instead of reusing them, so the stream of the
        // image file, opened and closed at every replay, would count as growth; a block never
        // freed still does with the parking off.
        const char* given = std::getenv("ASAN_OPTIONS");
        const std::string asan = std::string(given ? given : "") +
                                 ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
        setenv("ASAN_OPTIONS", asan.c_str(), 1);
        const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int wstatus = 0;
    if (pid > 0 && waitpid(pid, &wstatus, 0) == pid)
        r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    std::stringstream s;
    s << std::ifstream(out_file).rdbuf();
    r.out = s.str();
    std::ifstream err(err_file);
    for (std::string word; err >> word;)
        if (word == "peak_anon_kb") err >> r.peak_kb;
    std::filesystem::remove_all(tmp);
    return r;
}

// Both scripts hold the same hundred replays, so the runner keeps the same script in memory;
// one of them says N after the first replay and never uses the rest.
std::string hundred_replays_quitting_after(int replays) {
    const std::string again = "wait Y\n" + play_hard;
    return play_hard + repeated(again, replays) + "wait N\n" + repeated(again, 100 - replays);
}

// Where pages fall differs from run to run (by more than 100 KB under AddressSanitizer), so
// each case is run a few times and its smallest peak stands for it.
child_run lowest_peak_of(const std::string& dir, const std::string& keys) {
    child_run lowest;
    for (int i = 0; i < 3; ++i) {
        child_run r = run_measured(dir, keys);
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("ended: quit at tick "), std::string::npos) << r.out;
        if (i == 0 || r.peak_kb < lowest.peak_kb) lowest = r;
    }
    return lowest;
}

TEST_F(replay, a_hundred_replays_take_no_more_memory_than_one) {
    const auto one = lowest_peak_of(dir->path, hundred_replays_quitting_after(1));
    const auto hundred = lowest_peak_of(dir->path, hundred_replays_quitting_after(100));
    ASSERT_GT(one.peak_kb, 0);
    // A back buffer allocated anew at every replay would add over 6 MB. (The depth of calls
    // is too small a cost to show here; call_depth_test checks that every stage returns.)
    EXPECT_LE(hundred.peak_kb, one.peak_kb + 128)
        << "one replay " << one.peak_kb << " KB, a hundred " << hundred.peak_kb << " KB";
}

// Without a back buffer everything is drawn straight on the screen, and the game must play
// and look the same wherever the normal game has just presented.
TEST_F(replay, without_a_back_buffer_the_game_plays_and_looks_the_same) {
    for (const std::string& keys : {play_hard, play_hard + "wait Y\n",
                                    play_hard + "wait Y\n" + play_normal + "wait Enter\n"}) {
        SCOPED_TRACE(keys);
        const auto buffered = play(dir->path, keys);
        const auto direct = play(dir->path, keys, {"--no-alloc"});
        ASSERT_TRUE(waits_for_key(buffered)) << buffered.out;
        EXPECT_EQ(direct.last_line(), buffered.last_line());
        EXPECT_TRUE(same_pixels(direct.screen, buffered.screen, whole_screen));
        EXPECT_TRUE(direct.trace.empty()) << "present copies nothing without a back buffer";
    }
    const auto r = play(dir->path, play_hard + "wait Y\n" + play_hard + "wait N\n", {"--no-alloc"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(quit(r)) << r.out;
    EXPECT_NE(r.out.find("video mode: 03h"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("user tick vector: restored"), std::string::npos) << r.out;
}

}  // namespace
