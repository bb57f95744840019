// Whole games through the headless runner, checked step by step against the rules of play:
// every enemy's fall, every point, every new enemy, every absorption, extra life and hit.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/font.h"
#include "play_support.h"

namespace play {
namespace {

using slot = std::array<int, 4>;  // x, y, size, active, as the trace gives them

struct rect {
    int x, y, w, h;
};

rect box_at(const slot& e, int y) {
    const enemy_kind k = kind_of(static_cast<std::int16_t>(e[2]));
    return {e[0], y, k.w, k.h};
}

bool overlap(const rect& a, const rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

int points_for(int size) {
    return size == 1 ? 200 : size == 2 ? 250 : 300;
}

struct tally {
    int scored = 0, absorbed = 0, spawned = 0, at_200 = 0, extra_lives = 0, lives_lost = 0;
};

// What one step did between the presents a and b, checked against the rules; `player` is the
// player's box, and with solid sprites a hit is every freed enemy that came to overlap it.
void check_step(const trace_frame& a, const trace_frame& b, const rect& player, bool solid,
                tally& t) {
    SCOPED_TRACE(testing::Message() << "step at tick " << b.tick);
    long points = 0, maybe_points = 0;
    int fresh = 0, hits_possible = 0;
    for (int i = 0; i < max_enemies; ++i) {
        const slot &e = a.enemies[i], &f = b.enemies[i];
        const bool refilled = f[3] && f[1] == 0;
        if (e[3]) {
            const int fell_to = e[1] + expected_speed(e[2], a.multiplier);
            if (f[3] && !refilled) {
                EXPECT_EQ(f[0], e[0]) << "slot " << i << " keeps its column";
                EXPECT_EQ(f[2], e[2]) << "slot " << i;
                EXPECT_EQ(f[1], fell_to) << "slot " << i << " falls at its kind's speed";
                EXPECT_LE(f[1], 200) << "slot " << i;
                t.at_200 += f[1] == 200;
            } else if (fell_to > 200 && !refilled && f[1] == fell_to) {
                points += points_for(e[2]);
                ++t.scored;
            } else {
                // Absorbed where it stood or after its move by a bigger enemy overlapping it,
                // or, with solid sprites, hit. A slot filled again in the same step hides
                // whether it left the field instead.
                if (fell_to > 200 && refilled) maybe_points += points_for(e[2]);
                bool bigger_over_it = false;
                for (int k = 0; k < max_enemies; ++k) {
                    const slot &g = a.enemies[k], &h = b.enemies[k];
                    if (!g[3] || g[2] <= e[2]) continue;
                    for (int gy : {g[1], h[1]})
                        for (int ey : {e[1], fell_to})
                            bigger_over_it |= overlap(box_at(g, gy), box_at(e, ey));
                }
                const bool on_player = fell_to <= 200 && overlap(box_at(e, fell_to), player);
                hits_possible += on_player;
                if (!(fell_to > 200 && refilled)) {
                    EXPECT_TRUE(bigger_over_it || (solid && on_player)) << "slot " << i << " freed";
                }
                t.absorbed += bigger_over_it && !on_player;
                if (!refilled && !on_player) {
                    EXPECT_TRUE(f[1] == e[1] || f[1] == fell_to) << "slot " << i;
                }
            }
        }
        if (refilled) {
            ++fresh;
            EXPECT_GE(f[0], 161);
            EXPECT_LE(f[0], 315);
            EXPECT_GE(f[2], 1);
            EXPECT_LE(f[2], 3);
        }
    }
    EXPECT_LE(fresh, 1) << "at most one new enemy a step";
    t.spawned += fresh;

    for (int i = 0; i < max_enemies; ++i) {
        const slot& e = b.enemies[i];
        if (!e[3]) continue;
        if (solid) {
            EXPECT_FALSE(overlap(box_at(e, e[1]), player)) << "slot " << i << " on the player";
        }
        for (int j = i + 1; j < max_enemies; ++j) {
            const slot& f = b.enemies[j];
            if (f[3] && f[2] == e[2]) {
                EXPECT_FALSE(overlap(box_at(e, e[1]), box_at(f, f[1]))) << i << " and " << j;
            }
        }
    }

    if (maybe_points == 0 || b.score != a.score + points + maybe_points) {
        EXPECT_EQ(b.score, a.score + points);
    }
    const bool extra = b.score >= a.next_life_score;
    EXPECT_EQ(b.next_life_score, a.next_life_score + (extra ? 25000 : 0));
    const int lost = a.lives + (extra ? 1 : 0) - b.lives;
    EXPECT_GE(lost, 0);
    EXPECT_LE(lost, hits_possible);
    t.extra_lives += extra;
    t.lives_lost += lost;
}

TEST(long_game, every_step_follows_the_rules_of_falling_scoring_spawning_and_absorbing) {
    const struct {
        const char* name;
        const std::string& keys;
        double multiplier;
    } games[] = {{"EASY", play_easy, 0.5}, {"NORMAL", play_normal, 1.0}, {"HARD", play_hard, 1.5}};
    const game_dir dir;  // no sheet: the sprites are transparent and nothing ever hits
    for (const auto& g : games) {
        SCOPED_TRACE(g.name);
        const auto r = run_headless({.keys = g.keys, .args = {"--ticks", "1500"}, .dir = dir.path});
        const auto steps = game_steps(r);
        ASSERT_EQ(steps.size(), 1499u);
        ASSERT_EQ(steps[0].multiplier, g.multiplier);
        tally t;
        for (std::size_t i = 1; i < steps.size(); ++i)
            check_step(steps[i - 1], steps[i], {220, 185, 14, 14}, false, t);
        EXPECT_GT(t.scored, 20);
        EXPECT_GT(t.absorbed, 0);
        EXPECT_GT(t.at_200, 0);  // each difficulty has a kind whose fall passes through 200
        EXPECT_GE(t.extra_lives, 1);
        EXPECT_EQ(t.lives_lost, 0);
    }
}

// The pixels of a line of plain text, colour 15 on black, as the status panel draws it.
bool shows_line(const headless_result& r, int x, int y, const std::string& text) {
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 140; ++col) {
            const int i = col / 8, c = col % 8;
            const bool ink =
                row < 8 && i < static_cast<int>(text.size()) &&
                (rom_font_8x8[static_cast<unsigned char>(text[i]) * 8 + row] & (0x80 >> c));
            if (r.pixel(x + col, y + row) != (ink ? 15 : 0)) return false;
        }
    return true;
}

TEST(long_game, hits_cost_lives_until_the_last_one_ends_the_game_mid_step) {
    const game_dir dir(sheet{});  // solid player and enemies: every touch is a hit
    const auto r = run_headless(
        {.keys = play_normal, .args = {"--ticks", "20000"}, .dir = dir.path, .sound = true});
    ASSERT_NE(r.last_line().find("ended: waiting for a key"), std::string::npos) << r.last_line();
    const auto steps = game_steps(r);
    ASSERT_GT(steps.size(), 10u);
    const trace_frame& over = r.trace.back();  // the game-over prompt's present
    ASSERT_EQ(over.lives, 0);

    const rect player{220, 185, 14, 14};
    tally t;
    for (std::size_t i = 1; i < steps.size(); ++i)
        check_step(steps[i - 1], steps[i], player, true, t);
    EXPECT_GT(t.lives_lost, 0);

    // The last step ran up to the collision test and no further: no new enemy, no status line,
    // no present of its own; the prompt shows what it left on the screen.
    const trace_frame& last = steps.back();
    EXPECT_EQ(over.tick, last.tick + 1);
    EXPECT_EQ(
        over.score, last.score + [&] {
            long p = 0;
            for (int i = 0; i < max_enemies; ++i) {
                const slot& e = last.enemies[i];
                if (e[3] && e[1] + expected_speed(e[2], 1.0) > 200) p += points_for(e[2]);
            }
            return p;
        }());
    int took_last = -1;
    for (int i = 0; i < max_enemies; ++i) {
        const slot &e = last.enemies[i], &f = over.enemies[i];
        EXPECT_FALSE(f[3] && f[1] == 0) << "slot " << i << " filled in the last step";
        if (e[3] && !f[3] && overlap(box_at(f, f[1]), player)) took_last = i;
    }
    ASSERT_GE(took_last, 0);
    EXPECT_TRUE(shows_line(r, 10, 175, "SCORE: " + std::to_string(last.score)));
    EXPECT_TRUE(shows_line(r, 10, 190, "LIVES: " + std::to_string(last.lives)));
    // The enemy that took the last life was erased with whatever of the player lay under it,
    // and the player was not drawn again.
    const rect gone = box_at(over.enemies[took_last], over.enemies[took_last][1]);
    for (int y = std::max(gone.y, 0); y < std::min(gone.y + gone.h, 200); ++y)
        for (int x = gone.x; x < std::min(gone.x + gone.w, 320); ++x) {
            bool under_other = false;
            for (const slot& e : over.enemies)
                under_other |= e[3] && overlap(box_at(e, e[1]), {x, y, 1, 1});
            if (!under_other) {
                EXPECT_EQ(r.pixel(x, y), 0) << x << "," << y;
            }
        }

    // Every step that cost a life sounded the 200 Hz hit tone.
    for (std::size_t i = 1; i <= steps.size(); ++i) {
        const trace_frame& b = i < steps.size() ? steps[i] : over;
        if (b.lives >= steps[i - 1].lives) continue;
        bool tone = false;
        for (const auto& s : r.sound)
            tone |= s.tick == b.tick && s.on && s.divisor == 1193182 / 200;
        EXPECT_TRUE(tone) << "hit at tick " << b.tick;
    }
}

}  // namespace
}  // namespace play
