// The runner's outputs as files: a screen that cannot be written is reported with a status of
// 1, and nothing that was at its name before is removed or cut short; a trace or sound log
// that cannot be written whole is reported with a status of 1 too.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "headless_run.h"

namespace {

namespace fs = std::filesystem;

struct run_output {
    int status;
    std::string text;  // standard output and standard error
};

// The runner started by a shell, so a test can set the shell's limits first.
run_output run_runner(const std::string& before, const std::string& args) {
    run_output r{};
    r.status = run_command(before + "exec '" + std::string(ZANTOR_HEADLESS) + "' --dir '" +
                               ZANTOR_RUN_DIR + "' --ticks 5 " + args + " 2>&1",
                           &r.text);
    return r;
}

std::string content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class runner_outputs : public ::testing::Test {
protected:
    void SetUp() override { dir = make_temp_dir("zantor-outputs"); }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(runner_outputs, a_failed_write_keeps_the_file_that_was_there) {
    // A file may grow to 1 KB only, so the write fails part way (EFBIG, as on a full disk).
    const std::string limited = "trap '' XFSZ; ulimit -f 1; ";
    for (const char* option : {"--screen", "--screen-raw"}) {
        SCOPED_TRACE(option);
        const fs::path kept = dir / "kept";
        std::ofstream(kept) << "the user's file";
        const auto r = run_runner(limited, std::string(option) + " '" + kept.string() + "'");
        EXPECT_EQ(r.status, 1) << r.text;
        EXPECT_NE(r.text.find("zantor-headless: cannot write " + kept.string() + ": "),
                  std::string::npos)
            << r.text;
        EXPECT_EQ(content(kept), "the user's file");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
            << "a temporary was left behind";
    }
}

// Under a file-size limit, with SIGXFSZ as the shell leaves it, the write past the limit
// fails rather than the runner: said with its reason, status 1, no temporary left.
TEST_F(runner_outputs, a_file_size_limit_fails_the_write_not_the_runner) {
    std::ofstream(dir / "play.keys") << "wait Enter Enter\n";
    const std::string keys = " --keys '" + (dir / "play.keys").string() + "' --ticks 2000";
    for (const char* option : {"--screen", "--screen-raw", "--trace", "--sound"}) {
        SCOPED_TRACE(option);
        const fs::path out = dir / "out";
        const auto r =
            run_runner("ulimit -f 1; ", std::string(option) + " '" + out.string() + "'" + keys);
        EXPECT_EQ(r.status, 1) << r.text;
        EXPECT_NE(r.text.find("zantor-headless: cannot write " + out.string() + ": File too large"),
                  std::string::npos)
            << r.text;
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_TRUE(entry.path().filename() == "play.keys" || entry.path() == out)
                << "left behind: " << entry.path();
        fs::remove(out);
    }
}

TEST_F(runner_outputs, a_written_screen_replaces_the_file_whole) {
    const fs::path screen = dir / "screen", link = dir / "link";
    std::ofstream(screen) << "old";
    fs::create_symlink(screen, link);
    for (const fs::path& given : {screen, link}) {
        SCOPED_TRACE(given.string());
        const auto r = run_runner("", "--screen-raw '" + given.string() + "'");
        EXPECT_EQ(r.status, 0) << r.text;
        EXPECT_EQ(content(screen).size(), 64000u);
        // A link stays a link: the file it names is the one replaced.
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
    }
}

TEST_F(runner_outputs, a_device_is_written_into_and_never_removed) {
    if (geteuid() != 0) GTEST_SKIP() << "making device nodes needs root";
    // Nodes of the kernel's full and null devices, made here rather than using /dev's own.
    const struct {
        const char* name;
        unsigned minor;
        int status;
        bool says_cannot_write;
    } devices[] = {{"full", 7, 1, true}, {"null", 3, 0, false}};
    for (const auto& d : devices) {
        for (const char* option : {"--screen", "--screen-raw"}) {
            SCOPED_TRACE(std::string(d.name) + " " + option);
            const fs::path node = dir / d.name;
            ASSERT_EQ(mknod(node.c_str(), S_IFCHR | 0666, makedev(1, d.minor)), 0);
            const auto r = run_runner("", std::string(option) + " '" + node.string() + "'");
            EXPECT_EQ(r.status, d.status) << r.text;
            EXPECT_EQ(r.text.find("cannot write " + node.string() + ": No space left on device") !=
                          std::string::npos,
                      d.says_cannot_write)
                << r.text;
            EXPECT_TRUE(fs::is_character_file(node)) << "the node is gone";
            EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
            fs::remove(node);
        }
    }
}

TEST_F(runner_outputs, what_cannot_take_a_screen_is_reported_and_left_as_it_was) {
    const fs::path fifo = dir / "fifo", folder = dir / "folder", link = dir / "link";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    fs::create_directory(folder);
    fs::create_symlink(dir / "nowhere", link);
    const struct {
        fs::path path;
        const char* why;
    } cases[] = {
        {fifo, "a FIFO that nobody reads"},  // said at once rather than waited for
        {folder, "a directory"},
        {link, "a link to nothing"},
        {dir / "missing/screen", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        const auto before = fs::symlink_status(c.path).type();
        const auto r = run_runner("", "--screen-raw '" + c.path.string() + "'");
        EXPECT_EQ(r.status, 1) << r.text;
        EXPECT_NE(r.text.find("cannot write " + c.path.string() + ": " + c.why), std::string::npos)
            << r.text;
        EXPECT_EQ(fs::symlink_status(c.path).type(), before);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
}

TEST_F(runner_outputs, a_trace_or_sound_log_on_a_full_disk_is_reported) {
    // /dev/full takes the file's opening and fails every write, as a full disk does. The few
    // lines of 5 ticks fail only as the file is closed; a longer run, while it goes.
    for (const char* ticks : {"5", "2000"}) {
        for (const char* option : {"--trace", "--sound"}) {
            SCOPED_TRACE(std::string(option) + " for " + ticks + " ticks");
            std::ofstream(dir / "play.keys") << "wait Enter Enter\n";
            const auto r = run_runner("", std::string(option) + " /dev/full --ticks " + ticks +
                                              " --keys '" + (dir / "play.keys").string() + "'");
            EXPECT_EQ(r.status, 1) << r.text;
            EXPECT_NE(
                r.text.find("zantor-headless: cannot write /dev/full: No space left on device"),
                std::string::npos)
                << r.text;
        }
    }
}

TEST_F(runner_outputs, a_trace_or_sound_log_into_a_fifo_nobody_reads_is_refused_at_once) {
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    for (const char* option : {"--trace", "--sound"}) {
        SCOPED_TRACE(option);
        const auto r = run_runner("", std::string(option) + " '" + fifo.string() + "'");
        EXPECT_EQ(r.status, 2) << r.text;
        EXPECT_NE(r.text.find("cannot write " + fifo.string() + ": a FIFO that nobody reads"),
                  std::string::npos)
            << r.text;
    }
}

}  // namespace
