// A fresh install killed at every moment it could be: strace stops build/setup with SIGKILL
// as it enters each of its system calls in turn, and after each kill the two destinations
// are either absent or the whole file, never empty nor cut short.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

#include "headless_run.h"
#include "setup_run.h"

namespace {

// The shell's status of a command the kernel killed with SIGKILL.
constexpr int killed_status = 128 + 9;

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

class setup_killed : public ::testing::Test {
protected:
    void SetUp() override {
        if (run_command("strace -o /dev/null true >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "strace is not installed or cannot trace here";
        root = make_temp_dir("zantor-killed");
        floppy = root / "floppy";
        disk = root / "c";
        put_file(floppy / "files/BEXUM/ZANTOR.EXE", game);
        put_file(floppy / "files/BEXUM/BIN/BG.PCX", image);
    }
    void TearDown() override {
        if (!root.empty()) remove_tree(root);
    }

    // Runs the installer on an empty C: under strace with `strace_options`; the shell's status.
    int install(const std::string& strace_options) {
        remove_tree(disk);
        fs::create_directories(disk);
        // LeakSanitizer cannot run under a tracer and fails the run, so a sanitizer build's
        // installer is traced without it.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string asan_options = std::string(asan ? asan : "") + ":detect_leaks=0";
        return run_command("strace -qq -o /dev/null -E DOS_DRIVE_A=" + quoted(floppy) +
                           " -E DOS_DRIVE_C=" + quoted(disk) +
                           " -E ASAN_OPTIONS=" + quoted(fs::path(asan_options)) + " " +
                           strace_options + " " + ZANTOR_SETUP + " >/dev/null 2>&1");
    }

    // Each system call the installer makes and how many times, as strace counts them.
    std::map<std::string, int> calls_made() {
        const fs::path counts = root / "counts";
        EXPECT_EQ(install("-c -U name,calls -S name -o " + quoted(counts)), 0);
        std::map<std::string, int> calls;
        std::istringstream in(file_content(counts));
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string name;
            int count = 0;
            // The one execve is strace's own start of the program, before it can be stopped.
            if (words >> name >> count && name != "total" && name != "execve" && count > 0)
                calls[name] = count;
        }
        return calls;
    }

    fs::path root, floppy, disk;
    const std::string game = pattern(5000, 20), image = pattern(1500, 21);
};

TEST_F(setup_killed, at_any_system_call_leaves_each_file_absent_or_whole) {
    const auto calls = calls_made();
    ASSERT_GT(calls.count("rename"), 0u) << "no counts from strace";
    const std::map<std::string, const std::string*> destinations = {{"BEXUM/ZANTOR.EXE", &game},
                                                                    {"BEXUM/BIN/BG.PCX", &image}};
    // What else a killed run may leave: its folders and its temporaries, whole or not.
    const std::set<std::string> also_allowed = {"BEXUM", "BEXUM/BIN", "BEXUM/ZANTOR.EX$",
                                                "BEXUM/BIN/BG.PC$"};
    int kills = 0;
    for (const auto& [call, count] : calls) {
        for (int n = 1; n <= count; ++n) {
            SCOPED_TRACE(call + " number " + std::to_string(n));
            const int status =
                install("-e inject=" + call + ":signal=KILL:when=" + std::to_string(n));
            ASSERT_EQ(status, killed_status) << "not killed there";
            ++kills;
            for (const std::string& name : tree_of(disk)) {
                if (const auto d = destinations.find(name); d != destinations.end()) {
                    EXPECT_TRUE(holds(disk / name, *d->second));
                } else {
                    EXPECT_TRUE(also_allowed.count(name)) << name << " was left";
                }
            }
        }
    }
    RecordProperty("kill_points", kills);
}

}  // namespace
