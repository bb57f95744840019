// The window's settings file: where the desktop expects it, read back as written, and a file
// that cannot be used left aside with the reason why.
#include "host/settings.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "headless_run.h"
#include "host/file_out.h"

namespace {

// Returns the whole file, line ends included, or an empty string when it cannot be opened.
std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test gets its own temporary folder. The members are initialised in the order they are
// declared, so dir must stay above path. The zantor folder inside is not made here, which lets a
// test see settings_write make it.
struct settings_file : testing::Test {
    std::string dir = make_temp_dir("zantor-settings");
    std::string path = dir + "/zantor/zantor.conf";
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Puts raw text in place without settings_write, so that the reader can be tried on text the
    // game would not write itself.
    void write(const std::string& text) {
        std::filesystem::create_directories(dir + "/zantor");
        std::ofstream(path) << text;
    }
};

TEST(settings_path, is_the_desktops_configuration_folder) {
    // XDG_CONFIG_HOME counts only when it is an absolute path; unset, empty or relative, it gives
    // way to .config under HOME. With neither variable there is no place for the file and the path
    // is empty.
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
    // The values are copied because a later setenv or unsetenv may invalidate the pointer getenv
    // returned.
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
    // An empty saved value stands for unset as well. The cases above require settings_path to
    // treat the two alike.
    if (saved_config.empty())
        unsetenv("XDG_CONFIG_HOME");
    else
        setenv("XDG_CONFIG_HOME", saved_config.c_str(), 1);
}

TEST_F(settings_file, reads_back_what_it_wrote_making_its_folder) {
    // The order matters: each case overwrites the file of the one before, and the text compared
    // after the loop is that of the last.
    const window_settings cases[] = {
        {},
        {.fullscreen = true, .width = 1280, .height = 960, .volume = 35, .muted = true},
        {.fullscreen = false, .width = 320, .height = 240, .volume = 0, .muted = false},
    };
    for (const auto& written : cases) {
        std::string error;
        ASSERT_TRUE(settings_write(path, written, error)) << error;
        // Starts from a volume that neither of the two explicit cases writes, so a reader that
        // left the field alone would be noticed.
        window_settings read{.volume = 77};
        EXPECT_TRUE(settings_read(path, read, error)) << error;
        // The fields are given by position, so this line depends on the order in which
        // window_settings declares them.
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
    // One text holds many liberties: comment and blank lines, leading spaces, no spaces around the
    // equals sign, a comment after a value, a carriage return, a key the game does not know, and a
    // last line without a line end.
    write(
        "# mine\n\n  volume=40   # quieter\nfullscreen = yes\r\nlanguage = tlh\nwindow = 640x480");
    window_settings s;
    std::string error;
    ASSERT_TRUE(settings_read(path, s, error)) << error;
    // The text does not mention muted, so it must keep its default.
    EXPECT_EQ(s, (window_settings{.fullscreen = true, .width = 640, .height = 480, .volume = 40}));
}

TEST_F(settings_file, without_a_file_keeps_the_defaults_and_says_nothing) {
    window_settings s;
    // The old message must be cleared. A missing file and an unusable one both return false, and
    // only the empty error tells them apart.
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
         "line 1 is not understood: \\x7fELF\\x02\\x01"},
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

// Only a regular file of at most 64 KB is read, and nothing at the name can hold the game:
// a device, a FIFO without a writer, a file too large are each named and left aside.
TEST_F(settings_file, reads_only_a_small_regular_file_and_never_waits) {
    std::filesystem::create_directories(dir + "/zantor");
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(dir + "/large") << std::string(settings_max_bytes + 1, '#');
    std::ofstream(dir + "/largest")
        << std::string(settings_max_bytes - 12, '#') << "\nvolume = 3\n";
    const struct {
        std::string target;  // what the settings file is a link to
        bool good;
        const char* error;
    } cases[] = {
        {"/dev/zero", false, "not a regular file"},
        {"/dev/null", false, "not a regular file"},
        {fifo, false, "not a regular file"},
        {dir + "/large", false, "larger than 64 KB"},
        {dir + "/largest", true, ""},
        {dir + "/nothing", false, ""},  // a link to nothing: no file yet
    };
    for (const auto& c : cases) {
        std::filesystem::remove(path);
        std::filesystem::create_symlink(c.target, path);
        window_settings s;
        std::string error;
        EXPECT_EQ(settings_read(path, s, error), c.good) << c.target;
        EXPECT_EQ(error, c.error) << c.target;
        EXPECT_EQ(s.volume, c.good ? 3 : 100) << c.target;
    }
}

// A save under a file-size limit fails with the system's reason for the bytes it refused,
// not a leftover one, and leaves no temporary behind.
TEST_F(settings_file, a_write_past_the_size_limit_says_so_and_leaves_nothing) {
    write("volume = 70\n");
    for (const rlim_t limit : {0, 20, 50}) {
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit r{limit, limit};
            setrlimit(RLIMIT_FSIZE, &r);
            window_settings s{.width = 640, .height = 480, .volume = 50};
            std::string error;
            settings_write(path, s, error);
            const ssize_t n = ::write(out[1], error.data(), error.size());
            _exit(n < 0);
        }
        close(out[1]);
        std::string error;
        char buf[256];
        for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) error.append(buf, n);
        close(out[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_EQ(error, "cannot write " + path + ": File too large") << limit;
        EXPECT_EQ(read_text(path), "volume = 70\n") << limit;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir + "/zantor"),
                                std::filesystem::directory_iterator{}),
                  1)
            << limit;
    }
}

// A link stays a link: the file it names gets the settings, as an editor would write it,
// a link to a file not made yet included.
TEST_F(settings_file, a_link_stays_and_its_file_is_written) {
    std::filesystem::create_directories(dir + "/zantor");
    std::filesystem::create_directories(dir + "/real");
    const struct {
        std::string link;    // what zantor.conf holds
        std::string second;  // a second link on the way, at dir/second, or none
        std::string target;  // the file written
    } cases[] = {
        {"../real/a.conf", "", dir + "/real/a.conf"},
        {dir + "/real/b.conf", "", dir + "/real/b.conf"},
        {"../real/missing.conf", "", dir + "/real/missing.conf"},
        {dir + "/second", "real/c.conf", dir + "/real/c.conf"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(path);
        std::filesystem::remove(dir + "/second");
        if (c.target.find("missing") == std::string::npos)
            std::ofstream(c.target) << "volume = 9\n";
        if (!c.second.empty()) std::filesystem::create_symlink(c.second, dir + "/second");
        std::filesystem::create_symlink(c.link, path);
        std::string error;
        ASSERT_TRUE(settings_write(path, window_settings{.volume = 40}, error)) << error;
        EXPECT_TRUE(std::filesystem::is_symlink(path)) << c.link;
        EXPECT_EQ(std::filesystem::read_symlink(path), c.link);
        window_settings s;
        EXPECT_TRUE(settings_read(c.target, s, error)) << c.link << ": " << error;
        EXPECT_EQ(s.volume, 40) << c.link;
    }
}

// Two games on one file: each save changes only what the run changed and keeps the rest of
// the file as it is now, another game's changes, comments and unknown names included.
TEST_F(settings_file, a_save_changes_only_its_own_settings) {
    write("# mine\nfullscreen = no\nwindow = 640x480\nvolume = 70\nlanguage = tlh\n");
    // Both games read the same file; the first turns the volume down to 50 and saves.
    std::string error;
    window_settings first;
    window_settings second;
    ASSERT_TRUE(settings_read(path, first, error));
    ASSERT_TRUE(settings_read(path, second, error));
    first.volume = 50;
    ASSERT_TRUE(settings_write(path, first, error, setting_volume)) << error;
    // The second saves its new window size and then its fullscreen.
    second.width = 800;
    second.height = 600;
    ASSERT_TRUE(settings_write(path, second, error, setting_window)) << error;
    second.fullscreen = true;
    ASSERT_TRUE(settings_write(path, second, error, setting_fullscreen)) << error;
    EXPECT_EQ(read_text(path),
              "# mine\nfullscreen = yes\nwindow = 800x600\nvolume = 50\nlanguage = tlh\n");

    const struct {
        const char* before;
        unsigned which;
        window_settings s;
        const char* after;
    } cases[] = {
        // A setting not in the file goes in its place among the others.
        {"volume = 70\n",
         setting_muted | setting_window,
         {.width = 320, .height = 200, .muted = true},
         "window = 320x200\nvolume = 70\nmuted = yes\n"},
        // The first of two lines takes the value; the later one, which would win, goes.
        {"volume = 1\n# two\nvolume = 2\n", setting_volume, {.volume = 30}, "volume = 30\n# two\n"},
        // A line that names nothing is dropped; a bad value of another setting is not ours.
        {"junk\nfullscreen = maybe\nkey_left = a\n",
         setting_volume,
         {.volume = 30},
         "fullscreen = maybe\nvolume = 30\nkey_left = a\n"},
        // The default size is no line; the last line's missing end of line is supplied.
        {"window = 640x480\nmuted = no", setting_window, {}, "muted = no\n"},
    };
    for (const auto& c : cases) {
        write(c.before);
        ASSERT_TRUE(settings_write(path, c.s, error, c.which)) << error;
        EXPECT_EQ(read_text(path), c.after) << c.before;
    }
}

// Names it does not know, and keys its caller does not know, are each named in a note, and
// the rest of the file counts.
TEST_F(settings_file, unknown_names_and_keys_are_named_and_the_rest_counts) {
    write(
        "volme = 40\nVOLUME = 40\nvolume = 30\nkey_left = a\nkey_right = Sideways\n"
        "key_jump = Space\nkey_up = Up # arrow\n");
    window_settings s;
    std::string error;
    std::vector<std::string> notes;
    const auto is_key = [](const std::string& name) { return name == "a" || name == "Up"; };
    ASSERT_TRUE(settings_read(path, s, error, &notes, is_key)) << error;
    EXPECT_EQ(s.volume, 30);
    EXPECT_EQ(s.keys[binding_left], "a");
    EXPECT_EQ(s.keys[binding_right], "");
    EXPECT_EQ(s.keys[binding_up], "Up");
    EXPECT_EQ(notes, (std::vector<std::string>{"line 1: volme is not a setting",
                                               "line 2: VOLUME is not a setting",
                                               "line 5: Sideways is not a key (key_right)",
                                               "line 6: key_jump is not a setting"}));
    // Every binding reads back as written.
    window_settings all;
    for (int b = 0; b < binding_count; ++b) all.keys[b] = "Keypad " + std::to_string(b);
    ASSERT_TRUE(settings_write(path, all, error)) << error;
    window_settings read;
    ASSERT_TRUE(settings_read(path, read, error)) << error;
    EXPECT_EQ(read, all);
}

// What a message quotes of a line is short and cannot drive the terminal.
TEST(settings_quoted, is_short_with_control_bytes_escaped) {
    const struct {
        std::string text;
        std::string quoted;
    } cases[] = {
        {"volume = loud", "volume = loud"},
        {"\x1b[2J\x1b]0;owned\x07", "\\x1b[2J\\x1b]0;owned\\x07"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"caf\xc3\xa9", "caf\\xc3\\xa9"},
        {std::string(80, 'x'), std::string(80, 'x')},
        {std::string(100000, 'x'), std::string(80, 'x') + "..."},
        {std::string(79, 'x') + "\x01", std::string(79, 'x') + "..."},
    };
    for (const auto& c : cases) EXPECT_EQ(settings_quoted(c.text), c.quoted);
}

// The file is the user's alone, whatever the umask; a file the player made read-only is left
// as it is, and the save says why in one line.
TEST_F(settings_file, is_the_users_alone_and_a_read_only_file_is_left_alone) {
    for (const mode_t mask : {0, 022, 077, 0277}) {
        std::filesystem::remove_all(dir + "/zantor");
        const mode_t before = umask(mask);
        std::string error;
        const bool written = settings_write(path, window_settings{}, error);
        umask(before);
        ASSERT_TRUE(written) << error;
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u) << "umask " << mask;
    }
    write("volume = 5\n");
    chmod(path.c_str(), 0444);
    std::string error;
    EXPECT_FALSE(settings_write(path, window_settings{.volume = 60}, error));
    EXPECT_EQ(error, "cannot save the settings: " + path + " is read-only");
    EXPECT_EQ(read_text(path), "volume = 5\n");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
}

// A save removes the temporaries that killed saves left, when they are a day old and of the
// settings file's own pattern; nothing else beside it.
TEST_F(settings_file, a_save_removes_stale_temporaries_of_its_own) {
    write("volume = 5\n");
    const std::time_t now = std::time(nullptr);
    const struct {
        const char* name;
        std::time_t age;
        bool removed;
    } cases[] = {
        {"zantor.conf.4242-0.part", 2 * 86400, true},
        {"zantor.conf.1-17.part", 86400 + 60, true},
        {"zantor.conf.4243-0.part", 3600, false},  // a save of another game, still going
        {"zantor.conf.backup", 2 * 86400, false},  // the player's own copies
        {"zantor.conf.backup.part", 2 * 86400, false},
        {"zantor.conf.old-1.part", 2 * 86400, false},
        {"zantor.conf.4242-0.part.keep", 2 * 86400, false},
        {"zantor.conf.4242.part", 2 * 86400, false},
        {"zantor.conf.-0.part", 2 * 86400, false},
        {"zantor.conf.4242-.part", 2 * 86400, false},
        {"zantor.conf.4242-0-1.part", 2 * 86400, false},
        {"zantor.conf.a1B2c3", 2 * 86400, false},  // no name a save makes
        {"other.conf.4242-0.part", 2 * 86400, false},
    };
    for (const auto& c : cases) {
        const std::string name = dir + "/zantor/" + c.name;
        std::ofstream(name) << "x";
        const utimbuf times{now - c.age, now - c.age};
        ASSERT_EQ(utime(name.c_str(), &times), 0);
    }
    // The name a save of this run writes under, as one killed would have left it.
    std::string error;
    file_out out;
    ASSERT_TRUE(file_out_open(path.c_str(), out, error)) << error;
    const std::string killed = out.temporary;
    file_out_close(out, false, error);
    std::ofstream(killed) << "x";
    const utimbuf old{now - 2 * 86400, now - 2 * 86400};
    ASSERT_EQ(utime(killed.c_str(), &old), 0);
    ASSERT_TRUE(settings_write(path, window_settings{}, error)) << error;
    for (const auto& c : cases)
        EXPECT_EQ(std::filesystem::exists(dir + "/zantor/" + c.name), !c.removed) << c.name;
    EXPECT_FALSE(std::filesystem::exists(killed)) << killed;
}

}  // namespace
