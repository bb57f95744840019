// The one way the programs write the files they make: a name made new never takes one that is
// there, and a whole file replaces the old one only once complete, through a link to it too.
#include "host/file_out.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "headless_run.h"

namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t entries(const fs::path& dir) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir), fs::directory_iterator{}));
}

struct file_out_dir : testing::Test {
    fs::path dir = make_temp_dir("zantor-file-out");
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(file_out_dir, a_new_file_never_takes_a_name_that_is_there) {
    std::ofstream(dir / "taken") << "mine";
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    fs::create_symlink(dir / "taken", dir / "link");
    struct {
        const char* name;
        bool made;
    } cases[] = {
        {"free", true},
        {"taken", false},     // a file: left as it was
        {"dangling", false},  // a link to nothing: nothing made where it points
        {"link", false},      // a link to a file: the file left as it was
    };
    for (const auto& c : cases) {
        errno = 0;
        std::FILE* f = file_create_new((dir / c.name).c_str());
        EXPECT_EQ(f != nullptr, c.made) << c.name;
        if (f) {
            std::fputs("new", f);
            std::fclose(f);
            EXPECT_EQ(read_text(dir / c.name), "new");
        } else {
            EXPECT_EQ(errno, EEXIST) << c.name;
        }
    }
    EXPECT_EQ(read_text(dir / "taken"), "mine");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    EXPECT_EQ(entries(dir), 4u);
}

TEST_F(file_out_dir, a_whole_file_replaces_the_old_one_and_a_failed_one_leaves_it) {
    std::ofstream(dir / "old") << "old";
    fs::create_symlink(dir / "old", dir / "link");
    std::string error;
    // A write that fails on the way leaves the old file and nothing beside it.
    file_out out;
    ASSERT_TRUE(file_out_open((dir / "link").c_str(), out, error)) << error;
    std::fputs("half", out.f);
    EXPECT_FALSE(file_out_close(out, false, error));
    EXPECT_EQ(read_text(dir / "old"), "old");
    EXPECT_EQ(entries(dir), 2u);
    // A whole one takes the place of the file the link names; the link stays a link.
    ASSERT_TRUE(file_out_write((dir / "link").c_str(), "new", 3, error)) << error;
    EXPECT_EQ(read_text(dir / "old"), "new");
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(entries(dir), 2u);
    // A folder is not replaced.
    EXPECT_FALSE(file_out_write(dir.c_str(), "new", 3, error));
    EXPECT_EQ(error, "a directory");
}

// A file made with a mode has exactly that mode whatever the umask, and none wider while it is
// written; without one it is 0666 less the umask, as any program's file.
TEST_F(file_out_dir, a_file_gets_its_mode_exactly_or_the_umasks) {
    const struct {
        int mode;
        mode_t mask;
        mode_t made;
    } cases[] = {
        {0600, 0, 0600},
        {0600, 022, 0600},
        {0600, 0277, 0600},
        {0640, 077, 0640},
        {file_out_default_mode, 022, 0644},
        {file_out_default_mode, 077, 0600},
    };
    for (const auto& c : cases) {
        for (const bool there : {false, true}) {
            fs::remove(dir / "f");
            if (there) std::ofstream(dir / "f") << "old";
            const mode_t before = umask(c.mask);
            file_out out;
            std::string error;
            const bool opened = file_out_open((dir / "f").c_str(), out, error, c.mode);
            umask(before);
            ASSERT_TRUE(opened) << error;
            struct stat st;
            ASSERT_EQ(fstat(fileno(out.f), &st), 0);
            EXPECT_EQ(st.st_mode & 07777 & ~c.made, 0u) << c.mode << " umask " << c.mask;
            std::fputs("new", out.f);
            ASSERT_TRUE(file_out_close(out, true, error)) << error;
            ASSERT_EQ(stat((dir / "f").c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.made) << c.mode << " umask " << c.mask;
            EXPECT_EQ(read_text(dir / "f"), "new");
        }
    }
}

// A read-only file is left as it is, whoever runs the program, and nothing is made beside it.
TEST_F(file_out_dir, a_read_only_file_is_refused_before_anything_is_written) {
    std::ofstream(dir / "kept") << "mine";
    fs::create_symlink(dir / "kept", dir / "link");
    for (const mode_t mode : {0444, 0400, 0}) {
        chmod((dir / "kept").c_str(), mode);
        for (const char* name : {"kept", "link"}) {
            file_out out;
            std::string error;
            EXPECT_FALSE(file_out_open((dir / name).c_str(), out, error)) << name << " " << mode;
            EXPECT_EQ(error, "Permission denied") << name << " " << mode;
            EXPECT_EQ(out.f, nullptr);
            EXPECT_FALSE(file_out_write((dir / name).c_str(), "new", 3, error));
            EXPECT_EQ(entries(dir), 2u) << name << " " << mode;
        }
        struct stat st;
        ASSERT_EQ(stat((dir / "kept").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
    chmod((dir / "kept").c_str(), 0600);
    EXPECT_EQ(read_text(dir / "kept"), "mine");
}

}  // namespace
