// The installer on the real file system: a temporary folder stands in for the floppy in A:
// and another for drive C:, and build/setup runs against them as a user would run it.
#include <gtest/gtest.h>

#include "headless_run.h"
#include "setup_run.h"

namespace {

const std::string start_line = "Starting to copy RUKO TAMBU files...\n";
const std::string done_line = "RUKO TAMBU Setup to C Drive complete.\n";
const std::string game_source = "A:\\files\\BEXUM\\ZANTOR.EXE";
const std::string game_destination = "C:\\BEXUM\\ZANTOR.EXE";
const std::string image_source = "A:\\files\\BEXUM\\BIN\\BG.PCX";
const std::string image_destination = "C:\\BEXUM\\BIN\\BG.PCX";

std::string copied(const std::string& source, const std::string& destination) {
    return "Copied: " + source + " to " + destination + "\n";
}
const std::string copied_game = copied(game_source, game_destination);
const std::string copied_image = copied(image_source, image_destination);
const std::string no_bexum = "Error creating directory: C:\\BEXUM\n";
const std::string no_bin = "Error creating directory: C:\\BEXUM\\BIN\n";

class setup_run : public ::testing::Test {
protected:
    void SetUp() override {
        root = make_temp_dir("zantor-setup");
        floppy = root / "floppy";
        disk = root / "c";
        fs::create_directories(floppy);
        fs::create_directories(disk);
    }
    void TearDown() override { remove_tree(root); }

    fs::path floppy_game() const { return floppy / "files/BEXUM/ZANTOR.EXE"; }
    fs::path floppy_image() const { return floppy / "files/BEXUM/BIN/BG.PCX"; }
    fs::path installed_game() const { return disk / "BEXUM/ZANTOR.EXE"; }
    fs::path installed_image() const { return disk / "BEXUM/BIN/BG.PCX"; }

    void put_floppy(const std::string& game, const std::string& image) {
        put_file(floppy_game(), game);
        put_file(floppy_image(), image);
    }
    void put_installation(const std::string& game, const std::string& image) {
        put_file(installed_game(), game);
        put_file(installed_image(), image);
    }

    setup_result install(setup_options options = {}) {
        options.env["DOS_DRIVE_A"] = floppy.string();
        options.env["DOS_DRIVE_C"] = disk.string();
        return run_setup(ZANTOR_SETUP, options);
    }

    fs::path root, floppy, disk;
};

const std::set<std::string> full_installation = {"BEXUM", "BEXUM/ZANTOR.EXE", "BEXUM/BIN",
                                                 "BEXUM/BIN/BG.PCX"};

TEST_F(setup_run, first_run_makes_both_folders_and_copies_both_files) {
    const std::string game = pattern(5000, 1), image = pattern(31541, 2);
    put_floppy(game, image);

    const auto r = install();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, start_line + copied_game + copied_image + done_line);
    EXPECT_EQ(tree_of(disk), full_installation);
    EXPECT_TRUE(holds(installed_game(), game));
    EXPECT_TRUE(holds(installed_image(), image));
    // The game program can be started where it landed; the image is only data.
    EXPECT_NE(fs::status(installed_game()).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(fs::status(installed_image()).permissions() & fs::perms::owner_exec, fs::perms::none);
}

TEST_F(setup_run, second_run_reports_both_folders_and_replaces_both_files) {
    // The old files are longer than the new ones: a copy that did not empty them first would
    // leave their tails behind.
    put_installation(pattern(9000, 3), pattern(40000, 4));
    const std::string game = pattern(2000, 5), image = pattern(3000, 6);
    put_floppy(game, image);

    const auto r = install();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, start_line + no_bexum + copied_game + no_bin + copied_image + done_line);
    EXPECT_EQ(tree_of(disk), full_installation);
    EXPECT_TRUE(holds(installed_game(), game));
    EXPECT_TRUE(holds(installed_image(), image));
}

TEST_F(setup_run, copies_are_exact_at_the_edges_of_the_transfer_block) {
    for (const std::size_t size : {0u, 1u, 1023u, 1024u, 1025u, 2048u, 70000u}) {
        SCOPED_TRACE("file of " + std::to_string(size) + " bytes");
        remove_tree(disk);
        fs::create_directories(disk);
        const std::string game = pattern(size, 7), image = pattern(size, 8);
        put_floppy(game, image);

        const auto r = install();
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, start_line + copied_game + copied_image + done_line);
        EXPECT_TRUE(holds(installed_game(), game));
        EXPECT_TRUE(holds(installed_image(), image));
    }
}

TEST_F(setup_run, without_sources_nothing_is_written_and_an_installation_stays) {
    const std::string missing = "Error opening source file: " + game_source + "\n";
    const std::string missing_image = "Error opening source file: " + image_source + "\n";

    // An empty floppy: the folders are made, no file appears.
    auto r = install();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, start_line + missing + missing_image + done_line);
    EXPECT_EQ(tree_of(disk), (std::set<std::string>{"BEXUM", "BEXUM/BIN"}));

    // A folder standing where a source should be is not a file either.
    put_installation("old game", "old image");
    fs::create_directories(floppy_game());
    fs::create_directories(floppy_image());
    r = install();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, start_line + no_bexum + missing + no_bin + missing_image + done_line);
    EXPECT_EQ(tree_of(disk), full_installation);
    EXPECT_TRUE(holds(installed_game(), "old game"));
    EXPECT_TRUE(holds(installed_image(), "old image"));
}

TEST_F(setup_run, names_match_without_regard_to_case) {
    // A floppy as a host may show it, in lower case, over an installation in lower case: the
    // old files are replaced where they are, not joined by upper-case twins.
    put_file(floppy / "files/bexum/zantor.exe", "new game");
    put_file(floppy / "files/bexum/bin/Bg.Pcx", "new image");
    put_file(disk / "bexum/zantor.exe", "old game");
    put_file(disk / "bexum/Bin/bg.pcx", "old image");

    const auto r = install();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, start_line + no_bexum + copied_game + no_bin + copied_image + done_line);
    EXPECT_EQ(tree_of(disk), (std::set<std::string>{"bexum", "bexum/zantor.exe", "bexum/Bin",
                                                    "bexum/Bin/bg.pcx"}));
    EXPECT_TRUE(holds(disk / "bexum/zantor.exe", "new game"));
    EXPECT_TRUE(holds(disk / "bexum/Bin/bg.pcx", "new image"));
}

struct unwritable_case {
    const char* what;
    void (*prepare)(const fs::path& disk);
    std::string out;
    std::set<std::string> tree;  // what C: holds afterwards
    const char* kept;            // a file on C: that must hold what it held, "old game"
};

const std::string cannot_open_game = "Error opening destination file: " + game_destination + "\n";
const std::string cannot_open_image = "Error opening destination file: " + image_destination + "\n";

TEST_F(setup_run, a_destination_that_cannot_be_written_is_reported_and_left_alone) {
    const unwritable_case cases[] = {
        {"C:\\BEXUM is a file, so nothing can be made in it",
         [](const fs::path& disk) { put_file(disk / "BEXUM", "old game"); },
         start_line + no_bexum + cannot_open_game + no_bin + cannot_open_image + done_line,
         {"BEXUM"},
         "BEXUM"},
        {"a folder stands where the game program goes",
         [](const fs::path& disk) { put_file(disk / "BEXUM/ZANTOR.EXE/KEEP", "old game"); },
         start_line + no_bexum + cannot_open_game + copied_image + done_line,
         {"BEXUM", "BEXUM/ZANTOR.EXE", "BEXUM/ZANTOR.EXE/KEEP", "BEXUM/BIN", "BEXUM/BIN/BG.PCX"},
         "BEXUM/ZANTOR.EXE/KEEP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        remove_tree(disk);
        fs::create_directories(disk);
        put_floppy("new game", "new image");
        c.prepare(disk);

        const auto r = install();
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(tree_of(disk), c.tree);
        EXPECT_TRUE(holds(disk / c.kept, "old game"));
    }
}

TEST_F(setup_run, read_only_folders_and_files_are_not_replaced) {
    const unwritable_case cases[] = {
        {"C:\\BEXUM is read-only, its BIN writable",
         [](const fs::path& disk) {
             put_file(disk / "BEXUM/ZANTOR.EXE", "old game");
             put_file(disk / "BEXUM/BIN/BG.PCX", "old image");
             fs::permissions(disk / "BEXUM", fs::perms::owner_read | fs::perms::owner_exec);
         },
         start_line + no_bexum + cannot_open_game + no_bin + copied_image + done_line,
         full_installation, "BEXUM/ZANTOR.EXE"},
        {"the old game program is read-only",
         [](const fs::path& disk) {
             put_file(disk / "BEXUM/ZANTOR.EXE", "old game");
             fs::permissions(disk / "BEXUM/ZANTOR.EXE", fs::perms::owner_read);
         },
         start_line + no_bexum + cannot_open_game + copied_image + done_line, full_installation,
         "BEXUM/ZANTOR.EXE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        remove_tree(disk);
        fs::create_directories(disk);
        put_floppy("new game", "new image");
        c.prepare(disk);

        const auto r = install({.permission_checks = true});
        if (r.unprivileged_unavailable) GTEST_SKIP() << "root cannot drop its file privileges here";
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(tree_of(disk), c.tree);
        EXPECT_TRUE(holds(disk / c.kept, "old game"));
        EXPECT_TRUE(holds(installed_image(), "new image"));
    }
}

TEST_F(setup_run, a_copy_that_fails_part_way_keeps_the_old_file) {
    const std::string write_failed = "Error writing destination file: " + game_destination + "\n";
    const std::uintmax_t disk_space = 2048;
    struct failing_copy {
        const char* what;
        std::size_t size;
        bool old_file;
    };
    const failing_copy cases[] = {
        // Fits the stream's buffer, so the write fails only as the file is closed.
        {"the rest does not fit when the file is closed", 3000, true},
        {"a block does not fit while copying", 20000, true},
        {"no earlier installation", 20000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        remove_tree(disk);
        fs::create_directories(disk / "BEXUM/BIN");
        if (c.old_file) put_file(installed_game(), "old game");
        put_floppy(pattern(c.size, 9), "new image");

        const auto r = install({.file_size_limit = disk_space});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, start_line + no_bexum + write_failed + no_bin + copied_image + done_line);
        std::set<std::string> tree = {"BEXUM", "BEXUM/BIN", "BEXUM/BIN/BG.PCX"};
        if (c.old_file) {
            tree.insert("BEXUM/ZANTOR.EXE");
            EXPECT_TRUE(holds(installed_game(), "old game"));
        }
        EXPECT_EQ(tree_of(disk), tree);
        EXPECT_TRUE(holds(installed_image(), "new image"));
    }
}

TEST_F(setup_run, a_source_that_fails_to_read_keeps_the_old_file) {
    // Reading the process's own memory from offset 0 fails with an I/O error, as a bad
    // floppy sector would.
    put_installation("old game", "old image");
    put_file(floppy_image(), "new image");
    fs::create_symlink("/proc/self/mem", floppy_game());

    const auto r = install();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, start_line + no_bexum + "Error reading source file: " + game_source + "\n" +
                         no_bin + copied_image + done_line);
    EXPECT_EQ(tree_of(disk), full_installation);
    EXPECT_TRUE(holds(installed_game(), "old game"));
    EXPECT_TRUE(holds(installed_image(), "new image"));
}

}  // namespace
