// Every game must start at the depth of calls of the first: the title menu, the frame loop and
// the prompt each hand back to the loop that called them instead of calling the next stage
// themselves. Run in-process on the headless platform, in a child that says how it ended.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "flow/flow.h"
#include "flow_support.h"
#include "platform.h"

namespace {

using namespace flow;

constexpr int all_returned = 42;

// Starts the platform on the script, then runs three games the way the top-level loop does.
[[noreturn]] void play_three_games(std::string dir, std::string keys) {
    std::string args[] = {"flow_tests", "--dir", dir, "--keys", keys, "--ticks", "3000"};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(),
                    args[4].data(), args[5].data(), args[6].data()};
    platform_start(7, argv);
    set_mode13h();
    build_screen();  // loads the sheet of solid boxes, so games are lost quickly
    for (int game = 0; game < 3; ++game) {
        show_menu();
        game_loop();
        game_over();
    }
    std::_Exit(all_returned);
}

TEST(call_depth, menu_game_and_prompt_each_return_to_their_caller_game_after_game) {
    const game_dir dir(sheet{});
    const std::string keys = dir.path + "/keys";
    std::ofstream(keys) << play_hard + "wait Y\n" + play_hard + "wait Y\n" + play_hard + "wait Y\n";

    // Had any stage gone on to the next by itself, the third Y would lead into a menu waiting
    // for a key the script does not have, and the runner would end the child with status 0.
    EXPECT_EXIT(play_three_games(dir.path, keys), ::testing::ExitedWithCode(all_returned), "");
}

}  // namespace
