// Every way out of the game ends the same orderly way: text mode back, the speaker silent, the
// user tick vector as it was before the game started and exit status 0.
#include <gtest/gtest.h>

#include "flow_support.h"

namespace {

using namespace flow;

TEST(ways_out, all_end_in_text_mode_with_the_speaker_off_the_vector_restored_and_status_0) {
    const game_dir dir(sheet{});
    struct way {
        const char* name;
        std::string keys;
    };
    const way ways[] = {
        {"EXIT in the title menu", "wait Down\nwait Enter\n"},
        {"EXIT reached with Up, past an ignored Esc", "wait Up\nwait Esc\nwait Enter\n"},
        {"Esc while playing", play_easy + "+5 Esc\n"},
        {"N at the prompt", play_hard + "wait N\n"},
        {"n at the prompt", play_hard + "wait n\n"},
        {"Esc at the prompt", play_hard + "wait Esc\n"},
        {"N as an extended key's second code", play_hard + "wait ext:78\n"},
        {"n after a replay", play_hard + "wait y\n" + play_hard + "wait n\n"},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        const auto r = play(dir.path, w.keys);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(quit(r)) << r.out;
        EXPECT_NE(r.out.find("video mode: 03h"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("speaker: off"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("user tick vector: restored"), std::string::npos) << r.out;
    }
}

}  // namespace
