// The pictures folder the screenshots go to on a POSIX desktop: the one user-dirs.dirs names,
// read as the shell that sources it reads it, else the environment's, else the home folder.
#include "host/user_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "headless_run.h"

namespace {

struct saved_env {
    const char* name;
    std::string value;
    bool set;
    explicit saved_env(const char* n) : name(n), set(std::getenv(n) != nullptr) {
        if (set) value = std::getenv(n);
    }
    ~saved_env() {
        if (set)
            setenv(name, value.c_str(), 1);
        else
            unsetenv(name);
    }
};

TEST(pictures_folder, is_the_one_the_desktop_names) {
    const std::string dir = make_temp_dir("zantor-user-files");
    const saved_env home("HOME"), config("XDG_CONFIG_HOME"), pictures("XDG_PICTURES_DIR");
    setenv("HOME", "/home/u", 1);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    struct {
        const char* dirs;  // user-dirs.dirs, or nullptr for none
        const char* env;   // XDG_PICTURES_DIR, or nullptr for unset
        const char* folder;
    } cases[] = {
        {nullptr, nullptr, "/home/u"},
        {nullptr, "/srv/pics", "/srv/pics"},
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", nullptr, "/home/u/Bilder"},
        {"XDG_PICTURES_DIR=\"$HOME/My \\\"Pictures\\\"\"\n", nullptr, "/home/u/My \"Pictures\""},
        {"XDG_PICTURES_DIR=/abs/pics\n", "/srv/pics", "/abs/pics"},
        {"  XDG_PICTURES_DIR=\"/a\"\nXDG_PICTURES_DIR=\"/b\"\r\n", nullptr, "/b"},
        {"# XDG_PICTURES_DIR=\"/not\"\nXDG_MUSIC_DIR=\"/m\"\n", "/srv/pics", "/srv/pics"},
        {"XDG_PICTURES_DIR=\"\"\n", nullptr, "/home/u"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(dir + "/user-dirs.dirs");
        if (c.dirs) std::ofstream(dir + "/user-dirs.dirs") << c.dirs;
        if (c.env)
            setenv("XDG_PICTURES_DIR", c.env, 1);
        else
            unsetenv("XDG_PICTURES_DIR");
        EXPECT_EQ(pictures_folder(), c.folder) << (c.dirs ? c.dirs : "(no file)");
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
