// The window's settings file: where the desktop expects it, read back as written, and a file
// that cannot be used left aside with the reason why.
#include "host/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "headless_run.h"

namespace {

std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct settings_file : testing::Test {
    std::string dir = make_temp_dir("zantor-settings");
    std::string path = dir + "/zantor/zantor.conf";
    void TearDown() override { std::filesystem::remove_all(dir); }
    void write(const std::string& text) {
        std::filesystem::create_directories(dir + "/zantor");
        std::ofstream(path) << text;
    }
};

TEST(settings_path, is_the_desktops_configuration_folder) {
    const struct {
        const char* config_home;  // null: unset
        const char* home;
        const char* path;
    } cases[] = {
        {"/cfg", "/home/u", "/cfg/zantor/zantor.conf"},
        {nullptr, "/home/u", "/home/u/.config/zantor/zantor.conf"},
        {"", "/home/u", "/home/u/.config/zantor/zantor.conf"},
        {"relative", "/home/u", "/home/u/.config/zantor/zantor.conf"},
        {nullptr, nullptr, ""},
    };
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string saved_config = config ? config : "";
    const char* home = std::getenv("HOME");
    const std::string saved_home = home ? home : "";
    for (const auto& c : cases) {
        if (c.config_home)
            setenv("XDG_CONFIG_HOME", c.config_home, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        if (c.home)
            setenv("HOME", c.home, 1);
        else
            unsetenv("HOME");
        EXPECT_EQ(settings_path(), c.path) << (c.config_home ? c.config_home : "(unset)");
    }
    setenv("HOME", saved_home.c_str(), 1);
    if (saved_config.empty())
        unsetenv("XDG_CONFIG_HOME");
    else
        setenv("XDG_CONFIG_HOME", saved_config.c_str(), 1);
}

TEST_F(settings_file, reads_back_what_it_wrote_making_its_folder) {
    const window_settings cases[] = {
        {},
        {.fullscreen = true, .width = 1280, .height = 960, .volume = 35, .muted = true},
        {.fullscreen = false, .width = 320, .height = 240, .volume = 0, .muted = false},
    };
    for (const auto& written : cases) {
        std::string error;
        ASSERT_TRUE(settings_write(path, written, error)) << error;
        window_settings read{.volume = 77};
        EXPECT_TRUE(settings_read(path, read, error)) << error;
        EXPECT_EQ(read, (window_settings{written.fullscreen, written.width, written.height,
                                         written.volume, written.muted}));
        // Nothing is left beside it: the new file was renamed over the old.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir + "/zantor"),
                                std::filesystem::directory_iterator{}),
                  1);
    }
    EXPECT_EQ(read_text(path),
              "# ZANTOR's settings, written by the game as they change\n"
              "fullscreen = no\nwindow = 320x240\nvolume = 0\nmuted = no\n");
}

TEST_F(settings_file, reads_a_file_written_by_hand) {
    write(
        "# mine\n\n  volume=40   # quieter\nfullscreen = yes\r\nlanguage = tlh\nwindow = 640x480");
    window_settings s;
    std::string error;
    ASSERT_TRUE(settings_read(path, s, error)) << error;
    EXPECT_EQ(s, (window_settings{.fullscreen = true, .width = 640, .height = 480, .volume = 40}));
}

TEST_F(settings_file, without_a_file_keeps_the_defaults_and_says_nothing) {
    window_settings s;
    std::string error = "stale";
    EXPECT_FALSE(settings_read(path, s, error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(s, window_settings{});
}

TEST_F(settings_file, a_file_it_cannot_use_is_left_aside_whole_with_the_reason) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"volume = 101\n", "line 1 is not understood: volume = 101"},
        {"fullscreen = yes\nvolume = loud\n", "line 2 is not understood: volume = loud"},
        {"fullscreen = true\n", "line 1 is not understood: fullscreen = true"},
        {"window = 640\n", "line 1 is not understood: window = 640"},
        {"window = 0x480\n", "line 1 is not understood: window = 0x480"},
        {"\n\nvolume\n", "line 3 is not understood: volume"},
        {"= 3\n", "line 1 is not understood: = 3"},
        {"\x7f"
         "ELF\x02\x01",
         "line 1 is not understood: \x7f"
         "ELF\x02\x01"},
    };
    for (const auto& c : cases) {
        write(c.text);
        window_settings s;
        std::string error;
        EXPECT_FALSE(settings_read(path, s, error)) << c.text;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(s, window_settings{}) << c.text;  // not even the lines before it
    }
    // A folder where the file should be.
    std::filesystem::remove(path);
    std::filesystem::create_directories(path);
    window_settings s;
    std::string error;
    EXPECT_FALSE(settings_read(path, s, error));
    EXPECT_EQ(error, "Is a directory");
    EXPECT_FALSE(settings_write(path, s, error));
    EXPECT_NE(error.find("cannot write " + path), std::string::npos) << error;
}

// A settings file kept elsewhere and linked in (a dotfiles folder) is rewritten where it lies,
// and the link stays.
TEST_F(settings_file, written_through_a_link_the_file_it_names_changes) {
    std::filesystem::create_directories(dir + "/zantor");
    std::ofstream(dir + "/kept.conf") << "volume = 10\n";
    std::filesystem::create_symlink(dir + "/kept.conf", path);
    std::string error;
    ASSERT_TRUE(settings_write(path, window_settings{.volume = 60}, error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    window_settings read;
    EXPECT_TRUE(settings_read(dir + "/kept.conf", read, error)) << error;
    EXPECT_EQ(read.volume, 60);
}

}  // namespace
