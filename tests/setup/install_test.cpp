// From floppy to play: the installer run from a staged floppy, with its drives left at their
// defaults (A: the folder it sits in, C: the home folder), installs a game that, started from
// its installed folder, finds BIN\BG.PCX and draws the logo.
#include <gtest/gtest.h>

#include "headless_run.h"
#include "setup_run.h"

namespace {

// Non-black pixels in the logo's part of the status panel.
int logo_ink(const std::vector<std::uint8_t>& screen) {
    int ink = 0;
    for (int y = 75; y <= 145; ++y)
        for (int x = 10; x <= 132; ++x)
            ink += screen.at(static_cast<std::size_t>(y) * 320 + x) != 0;
    return ink;
}

TEST(installed_game, starts_from_its_folder_and_shows_the_logo) {
    const fs::path image = fs::path(ZANTOR_RUN_DIR) / "BIN/BG.PCX";
    ASSERT_TRUE(fs::is_regular_file(image)) << image << " is built with the game";
    const temp_tree tree{make_temp_dir("zantor-install")};
    const fs::path& root = tree.path;
    const fs::path floppy = root / "floppy", home = root / "home";
    fs::create_directories(floppy / "files/BEXUM/BIN");
    fs::create_directories(home);
    fs::copy_file(ZANTOR_SETUP, floppy / "SETUP");
    // The headless build stands in for the game program: it plays without a display.
    fs::copy_file(ZANTOR_HEADLESS, floppy / "files/BEXUM/ZANTOR.EXE");
    fs::copy_file(image, floppy / "files/BEXUM/BIN/BG.PCX");

    const auto r = run_setup((floppy / "SETUP").string(), {.env = {{"HOME", home.string()}}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "Starting to copy RUKO TAMBU files...\n"
              "Copied: A:\\files\\BEXUM\\ZANTOR.EXE to C:\\BEXUM\\ZANTOR.EXE\n"
              "Copied: A:\\files\\BEXUM\\BIN\\BG.PCX to C:\\BEXUM\\BIN\\BG.PCX\n"
              "RUKO TAMBU Setup to C Drive complete.\n");

    const fs::path installed = home / "BEXUM";
    const auto game = run_headless({.dir = installed.string()});
    EXPECT_EQ(game.status, 0);
    ASSERT_EQ(game.screen.size(), 64000u);
    EXPECT_GT(logo_ink(game.screen), 0) << "no logo: the game did not find BIN\\BG.PCX";
    const auto no_image = run_headless({.dir = root.string()});
    EXPECT_EQ(logo_ink(no_image.screen), 0);

    // The installed program itself, started as a user starts it: from its folder, by name.
    const fs::path screen = root / "screen";
    EXPECT_EQ(run_command("cd '" + installed.string() + "' && ./ZANTOR.EXE --screen-raw '" +
                          screen.string() + "' >/dev/null 2>&1"),
              0);
    const std::string own = file_content(screen);
    EXPECT_EQ(std::vector<std::uint8_t>(own.begin(), own.end()), game.screen);
}

}  // namespace
