// The installer on the real file system: a temporary folder stands in for the floppy in A:
// and another for drive C:, and build/setup runs against them as a user would run it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "headless_run.h"
#include "setup_run.h"

namespace {

// The tests compare the installer's whole output with strings joined from these pieces, so a
// message that is missing, repeated or out of order fails just as a misspelt one does.
const std::string start_line = "Starting to copy RUKO TAMBU files...\n";
const std::string done_line = "RUKO TAMBU Setup to C Drive complete.\n";
// Sources and destinations are spelled as the installer prints them, with DOS drives and
// backslashes. On the host the same file lies under the test's own folder, for example
// floppy/files/BEXUM/ZANTOR.EXE.
const std::string game_source = "A:\\files\\BEXUM\\ZANTOR.EXE";
const std::string game_destination = "C:\\BEXUM\\ZANTOR.EXE";
const std::string image_source = "A:\\files\\BEXUM\\BIN\\BG.PCX";
const std::string image_destination = "C:\\BEXUM\\BIN\\BG.PCX";

// copied(game_source, game_destination) gives "Copied: A:\files\BEXUM\ZANTOR.EXE to
// C:\BEXUM\ZANTOR.EXE" and a line end.
std::string copied(const std::string& source, const std::string& destination) {
    return "Copied: " + source + " to " + destination + "\n";
}
// Globals in one source file are initialized from top to bottom, so these two must stay below the
// four paths they are built from; above them they would read strings not yet constructed.
const std::string copied_game = copied(game_source, game_destination);
const std::string copied_image = copied(image_source, image_destination);
// Expected when the folder is already there as well as when it cannot be made. In both cases the
// run goes on to the file that belongs in the folder.
const std::string no_bexum = "Error creating directory: C:\\BEXUM\n";
const std::string no_bin = "Error creating directory: C:\\BEXUM\\BIN\n";

// Gives each test its own empty floppy and C: under one temporary root. A test fills them with
// put_floppy and put_installation, calls install, then compares the exit status, the output and
// the tree left on C:.
class setup_run : public ::testing::Test {
protected:
    void SetUp() override {
        root = make_temp_dir("zantor-setup");
        floppy = root / "floppy";
        disk = root / "c";
        fs::create_directories(floppy);
        fs::create_directories(disk);
    }
    // remove_tree gives back write permission before it deletes, which the test that makes BEXUM
    // read-only relies on. This also runs after a skipped test.
    void TearDown() override { remove_tree(root); }

    fs::path floppy_game() const { return floppy / "files/BEXUM/ZANTOR.EXE"; }
    fs::path floppy_image() const { return floppy / "files/BEXUM/BIN/BG.PCX"; }
    fs::path installed_game() const { return disk / "BEXUM/ZANTOR.EXE"; }
    fs::path installed_image() const { return disk / "BEXUM/BIN/BG.PCX"; }

    // Writing a file again replaces its content, so loops can call this for each case without
    // emptying the floppy first.
    void put_floppy(const std::string& game, const std::string& image) {
        put_file(floppy_game(), game);
        put_file(floppy_image(), image);
    }
    void put_installation(const std::string& game, const std::string& image) {
        put_file(installed_game(), game);
        put_file(installed_image(), image);
    }

    // The options come in by value, so the two drives are added to a copy, and they replace any
    // drives the caller had set there.
    setup_result install(setup_options options = {}) {
        options.env["DOS_DRIVE_A"] = floppy.string();
        options.env["DOS_DRIVE_C"] = disk.string();
        return run_setup(ZANTOR_SETUP, options);
    }

    // What lies in root beside the two drives, such as a link's target or the shim's log, is
    // outside C:, so tree_of(disk) does not list it and remove_tree(disk) does not delete it.
    fs::path root, floppy, disk;
};

// Folders are entries of their own because tree_of lists them too. Comparing the whole set also
// catches a temporary file left behind, which a check of the two files alone would miss.
const std::set<std::string> full_installation = {"BEXUM", "BEXUM/ZANTOR.EXE", "BEXUM/BIN",
                                                 "BEXUM/BIN/BG.PCX"};

TEST_F(setup_run, first_run_makes_both_folders_and_copies_both_files) {
    // Neither size is a multiple of 1024: 5000 is 4 * 1024 + 904 and 31541 is 30 * 1024 + 821, so
    // both copies end in a partial block. The different seeds make swapped contents show.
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
    // put_file creates its files without an execute bit, so the game's bit cannot have come over
    // from the floppy with the file's mode.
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
    // The complaint about BIN comes after the game's line, not beside the one about BEXUM: a
    // folder is dealt with just before the file that goes into it.
    EXPECT_EQ(r.out, start_line + no_bexum + copied_game + no_bin + copied_image + done_line);
    EXPECT_EQ(tree_of(disk), full_installation);
    EXPECT_TRUE(holds(installed_game(), game));
    EXPECT_TRUE(holds(installed_image(), image));
}

TEST_F(setup_run, copies_are_exact_at_the_edges_of_the_transfer_block) {
    // An empty file must still be created and reported as copied. 1023, 1024 and 1025 lie on both
    // sides of one block, 2048 is exactly two, and 70000 is 68 blocks and 368 bytes.
    for (const std::size_t size : {0u, 1u, 1023u, 1024u, 1025u, 2048u, 70000u}) {
        SCOPED_TRACE("file of " + std::to_string(size) + " bytes");
        // Starting from an empty C: keeps the folder errors out of the expected output and stops a
        // file from the previous size passing for this one.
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
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // further macro arguments.
    EXPECT_EQ(tree_of(disk), (std::set<std::string>{"BEXUM", "BEXUM/BIN"}));

    // A folder standing where a source should be is not a file either.
    put_installation("old game", "old image");
    // This makes folders named ZANTOR.EXE and BG.PCX on the floppy, so the names exist but are not
    // files. The expected message is the same as for a missing source.
    fs::create_directories(floppy_game());
    fs::create_directories(floppy_image());
    r = install();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, start_line + no_bexum + missing + no_bin + missing_image + done_line);
    EXPECT_EQ(tree_of(disk), full_installation);
    // An installer that emptied the destination before it had opened the source would lose these
    // old bytes.
    EXPECT_TRUE(holds(installed_game(), "old game"));
    EXPECT_TRUE(holds(installed_image(), "old image"));
}

TEST_F(setup_run, names_match_without_regard_to_case) {
    // A floppy as a host may show it, in lower case, over an installation in lower case: the
    // old files are replaced where they are, not joined by upper-case twins.
    put_file(floppy / "files/bexum/zantor.exe", "new game");
    // The case differs within a single name, and "Bin" below differs from "bin" here, so
    // lower-casing the whole path would not be enough to find both sides.
    put_file(floppy / "files/bexum/bin/Bg.Pcx", "new image");
    put_file(disk / "bexum/zantor.exe", "old game");
    put_file(disk / "bexum/Bin/bg.pcx", "old image");

    const auto r = install();
    EXPECT_EQ(r.status, 0);
    // The messages keep the upper-case names the installer asks for, whatever spelling was found
    // on the disk.
    EXPECT_EQ(r.out, start_line + no_bexum + copied_game + no_bin + copied_image + done_line);
    // On a case-sensitive host a second, upper-case file or folder would be an extra entry in this
    // set.
    EXPECT_EQ(tree_of(disk), (std::set<std::string>{"bexum", "bexum/zantor.exe", "bexum/Bin",
                                                    "bexum/Bin/bg.pcx"}));
    EXPECT_TRUE(holds(disk / "bexum/zantor.exe", "new game"));
    EXPECT_TRUE(holds(disk / "bexum/Bin/bg.pcx", "new image"));
}

// One way of making a destination unwritable, with what the run should print and leave. Two tests
// share it, and both call prepare after emptying C: and filling the floppy.
struct unwritable_case {
    const char* what;
    // A plain function pointer, so the lambdas given here cannot capture anything and get the
    // folder as an argument.
    void (*prepare)(const fs::path& disk);
    std::string out;
    std::set<std::string> tree;  // what C: holds afterwards
    // Relative to C:, so it can be joined to disk directly.
    const char* kept;            // a file on C: that must hold what it held, "old game"
};

// Expected when the copy could not be started. A copy that starts and then fails gives "Error
// writing destination file" instead.
const std::string cannot_open_game = "Error opening destination file: " + game_destination + "\n";
const std::string cannot_open_image = "Error opening destination file: " + image_destination + "\n";

TEST_F(setup_run, a_destination_that_cannot_be_written_is_reported_and_left_alone) {
    // In the first case neither folder can be made and neither file opened, so four errors are
    // expected. In the second, preparing the disk makes BEXUM but not BIN, so there is no
    // complaint about BIN and the image is copied normally.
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
        // The exit status is 0 even when nothing could be copied, so failures show only in the
        // output and on the disk.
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
             // Both old files have to be in place before the folder loses its write permission, or
             // an ordinary user could not create the game file.
             put_file(disk / "BEXUM/ZANTOR.EXE", "old game");
             put_file(disk / "BEXUM/BIN/BG.PCX", "old image");
             // Without write permission no entry of BEXUM can be created or renamed. Execute
             // permission stays because paths into BIN pass through this folder, and the image
             // there must still be replaced.
             fs::permissions(disk / "BEXUM", fs::perms::owner_read | fs::perms::owner_exec);
         },
         start_line + no_bexum + cannot_open_game + no_bin + copied_image + done_line,
         full_installation, "BEXUM/ZANTOR.EXE"},
        {"the old game program is read-only",
         [](const fs::path& disk) {
             put_file(disk / "BEXUM/ZANTOR.EXE", "old game");
             // Renaming a new file over this one would need write permission on the folder alone,
             // which is still there. The old game therefore survives only if the installer heeds
             // the file's own permission.
             fs::permissions(disk / "BEXUM/ZANTOR.EXE", fs::perms::owner_read);
         },
         start_line + no_bexum + cannot_open_game + copied_image + done_line, full_installation,
         "BEXUM/ZANTOR.EXE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case may have left BEXUM read-only; remove_tree restores its permissions,
        // where a plain delete would fail for an ordinary user.
        remove_tree(disk);
        fs::create_directories(disk);
        put_floppy("new game", "new image");
        c.prepare(disk);

        // Without this option a test run as root would ignore the permission bits, and both cases
        // would replace the old game.
        const auto r = install({.permission_checks = true});
        // Whether root could give up its privileges is known only from the child's exit status, so
        // the check follows the run. Skipping returns from the whole test, not just from this
        // case.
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
    // The limit holds for each file by itself, not for the disk in total, so the 9 bytes of "new
    // image" still fit after the game has failed.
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
        // Both folders exist in all three cases, so both folder errors are expected even where
        // there is no earlier installation.
        fs::create_directories(disk / "BEXUM/BIN");
        if (c.old_file) put_file(installed_game(), "old game");
        put_floppy(pattern(c.size, 9), "new image");

        const auto r = install({.file_size_limit = disk_space});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, start_line + no_bexum + write_failed + no_bin + copied_image + done_line);
        // No temporary name is listed, so the partial copy must be gone. Without an old file
        // ZANTOR.EXE must be absent too, not present and cut short.
        std::set<std::string> tree = {"BEXUM", "BEXUM/BIN", "BEXUM/BIN/BG.PCX"};
        if (c.old_file) {
            tree.insert("BEXUM/ZANTOR.EXE");
            EXPECT_TRUE(holds(installed_game(), "old game"));
        }
        EXPECT_EQ(tree_of(disk), tree);
        EXPECT_TRUE(holds(installed_image(), "new image"));
    }
}

// The installer with the file-calls shim preloaded: its log of syncs and renames, and
// renames that fail when asked.
setup_options with_shim(const fs::path& log, bool fail_rename) {
    setup_options options;
    options.env["LD_PRELOAD"] = ZANTOR_SETUP_SHIM;
    options.env["SETUP_SHIM_LOG"] = log.string();
    // The variable is set only when renames should fail; otherwise it is not added at all.
    if (fail_rename) options.env["SETUP_SHIM_FAIL_RENAME"] = "1";
    // The shim is loaded ahead of a sanitized build's runtime, which must be told it is fine.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // This entry replaces the inherited ASAN_OPTIONS, so the old value has to be carried along.
    // "detect_leaks=0" becomes "detect_leaks=0:verify_asan_link_order=0"; an unset or empty value
    // gives the new option alone, without a leading colon.
    options.env["ASAN_OPTIONS"] =
        std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "verify_asan_link_order=0";
    return options;
}

// Cuts the log into lines and each line at its tabs, so a rename becomes {"rename", from, to}. A
// missing or empty log gives an empty list. The number of fields is not checked here, so callers
// must look at the size before indexing.
std::vector<std::vector<std::string>> log_lines(const fs::path& log) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(file_content(log));
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream cut(line);
        for (std::string field; std::getline(cut, field, '\t');) fields.push_back(field);
        lines.push_back(fields);
    }
    return lines;
}

// A disk on which the installer's temporary name is already in use. The names in tree are used
// twice: they are added to the expected installation, and each is then checked to be as prepare
// left it.
struct taken_name_case {
    const char* what;
    // Takes root as well as disk because the links must point outside C:.
    void (*prepare)(const fs::path& root, const fs::path& disk);
    std::string out;
    std::set<std::string> tree;  // what C: holds afterwards, beside the installation
};

TEST_F(setup_run, a_file_or_link_with_the_temporary_name_is_left_alone) {
    // The temporary's first name is the destination's with its last character replaced by "$". The
    // first four cases take that name and the copies must still succeed; the last takes all ten
    // names, "EX$" and "E$1" to "E$9", so the game cannot be opened for writing.
    const taken_name_case cases[] = {
        {"the user's own ZANTOR.EX$",
         [](const fs::path&, const fs::path& disk) {
             put_file(disk / "BEXUM/ZANTOR.EX$", "the user's file");
         },
         start_line + no_bexum + copied_game + no_bin + copied_image + done_line,
         {"BEXUM/ZANTOR.EX$"}},
        {"zantor.ex$ in lower case is the same name",
         [](const fs::path&, const fs::path& disk) {
             put_file(disk / "BEXUM/zantor.ex$", "the user's file");
         },
         start_line + no_bexum + copied_game + no_bin + copied_image + done_line,
         {"BEXUM/zantor.ex$"}},
        {"BG.PC$ is a link to a file elsewhere",
         [](const fs::path& root, const fs::path& disk) {
             put_file(root / "elsewhere", "the user's file");
             fs::create_directories(disk / "BEXUM/BIN");
             fs::create_symlink(root / "elsewhere", disk / "BEXUM/BIN/BG.PC$");
         },
         start_line + no_bexum + copied_game + no_bin + copied_image + done_line,
         {"BEXUM/BIN/BG.PC$"}},
        {"BG.PC$ is a link to nothing yet",
         [](const fs::path& root, const fs::path& disk) {
             fs::create_directories(disk / "BEXUM/BIN");
             // A test for existence that follows links would call this name free, and opening it
             // for writing would then create root/nowhere.
             fs::create_symlink(root / "nowhere", disk / "BEXUM/BIN/BG.PC$");
         },
         start_line + no_bexum + copied_game + no_bin + copied_image + done_line,
         {"BEXUM/BIN/BG.PC$"}},
        {"every name the temporary could have is taken",
         [](const fs::path&, const fs::path& disk) {
             put_file(disk / "BEXUM/ZANTOR.EX$", "the user's file");
             for (char d = '1'; d <= '9'; ++d)
                 put_file(disk / (std::string("BEXUM/ZANTOR.E$") + d), "the user's file");
         },
         start_line + no_bexum + cannot_open_game + no_bin + copied_image + done_line,
         {"BEXUM/ZANTOR.EX$", "BEXUM/ZANTOR.E$1", "BEXUM/ZANTOR.E$2", "BEXUM/ZANTOR.E$3",
          "BEXUM/ZANTOR.E$4", "BEXUM/ZANTOR.E$5", "BEXUM/ZANTOR.E$6", "BEXUM/ZANTOR.E$7",
          "BEXUM/ZANTOR.E$8", "BEXUM/ZANTOR.E$9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        remove_tree(disk);
        fs::create_directories(disk);
        // This file is outside C:, so remove_tree(disk) leaves it. It must go before the next
        // case, because its presence is what later tells the two link cases apart. Removing a file
        // that is not there is no error.
        fs::remove(root / "elsewhere");
        // The old installation comes before prepare, which adds the taken names to folders that
        // already exist.
        put_installation("old game", "old image");
        put_floppy("new game", "new image");
        c.prepare(root, disk);

        const auto r = install();
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.out);
        std::set<std::string> tree = full_installation;
        tree.insert(c.tree.begin(), c.tree.end());
        EXPECT_EQ(tree_of(disk), tree);
        // Read from the expected output, so the table needs no extra field. It is false only for
        // the last case, where the old game must remain.
        const bool game_copied = c.out.find(copied_game) != std::string::npos;
        EXPECT_TRUE(holds(installed_game(), game_copied ? "new game" : "old game"));
        EXPECT_FALSE(fs::is_symlink(installed_image()));
        EXPECT_TRUE(holds(installed_image(), "new image"));
        // What had the temporary's name is as it was: a file with its bytes, a link to where
        // it pointed, and nothing written through it.
        for (const auto& name : c.tree) {
            const fs::path kept = disk / name;
            // Links are sorted out first because holds would follow one and judge the file it
            // points to.
            if (fs::is_symlink(kept)) {
                EXPECT_EQ(fs::read_symlink(kept).filename(),
                          fs::exists(root / "elsewhere") ? "elsewhere" : "nowhere");
            } else {
                EXPECT_TRUE(holds(kept, "the user's file"));
            }
        }
        if (fs::exists(root / "elsewhere")) {
            EXPECT_TRUE(holds(root / "elsewhere", "the user's file"));
        }
        EXPECT_FALSE(fs::exists(root / "nowhere"));
    }
}

TEST_F(setup_run, a_link_at_the_destination_is_never_written_through) {
    const std::string user_file = "the user's file";
    put_file(root / "elsewhere", user_file);
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "a link to nothing" : "a link to a file elsewhere");
        remove_tree(disk);
        fs::create_directories(disk / "BEXUM/BIN");
        put_floppy("new game", "new image");
        // Here the link has the destination's own name, not the temporary's.
        fs::create_symlink(root / (dangling ? "nowhere" : "elsewhere"), installed_image());

        const auto r = install();
        EXPECT_EQ(r.status, 0);
        // A link to nothing counts as a destination that cannot be opened, while a link to a file
        // is replaced and reported as an ordinary copy.
        EXPECT_EQ(r.out, start_line + no_bexum + copied_game + no_bin +
                             (dangling ? cannot_open_image : copied_image) + done_line);
        // The same set fits both rounds because tree_of lists a link by its own name, whether or
        // not its target exists.
        EXPECT_EQ(tree_of(disk), full_installation);
        // A link to a file is replaced by the copy; one to nothing is left, and nothing made
        // where it points.
        EXPECT_EQ(fs::is_symlink(installed_image()), dangling);
        if (!dangling) {
            EXPECT_TRUE(holds(installed_image(), "new image"));
        }
        // Written once before the loop and checked in both rounds: replacing the link must not
        // change the file it pointed to.
        EXPECT_TRUE(holds(root / "elsewhere", user_file));
        EXPECT_FALSE(fs::exists(root / "nowhere"));
    }
}

TEST_F(setup_run, a_rename_that_fails_leaves_nothing_behind) {
    const std::string game_failed = "Error writing destination file: " + game_destination + "\n";
    const std::string image_failed = "Error writing destination file: " + image_destination + "\n";
    for (const bool fresh : {true, false}) {
        SCOPED_TRACE(fresh ? "a fresh install" : "over an installation");
        remove_tree(disk);
        fs::create_directories(disk);
        if (!fresh) put_installation("old game", "old image");
        put_floppy("new game", "new image");

        // The log goes beside C:, so it does not appear in the trees compared below.
        const auto r = install(with_shim(root / "calls", true));
        EXPECT_EQ(r.status, 0);
        // A fresh C: has no folders yet, so the two folder errors are expected only over an
        // installation.
        EXPECT_EQ(r.out, start_line + (fresh ? "" : no_bexum) + game_failed +
                             (fresh ? "" : no_bin) + image_failed + done_line);
        if (fresh) {
            // Both the finished names and the temporaries must be missing: a copy that cannot be
            // renamed has to be deleted as well.
            EXPECT_EQ(tree_of(disk), (std::set<std::string>{"BEXUM", "BEXUM/BIN"}));
        } else {
            EXPECT_EQ(tree_of(disk), full_installation);
            EXPECT_TRUE(holds(installed_game(), "old game"));
            EXPECT_TRUE(holds(installed_image(), "old image"));
        }
    }
}

TEST_F(setup_run, each_copy_is_on_the_disk_before_it_replaces_the_old_file) {
    const std::string game = pattern(5000, 10), image = pattern(1500, 11);
    put_installation("old game", "old image");
    put_floppy(game, image);
    const fs::path log = root / "calls";

    const auto r = install(with_shim(log, false));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, start_line + no_bexum + copied_game + no_bin + copied_image + done_line);
    EXPECT_TRUE(holds(installed_game(), game));
    EXPECT_TRUE(holds(installed_image(), image));

    // Each rename onto an installed file comes after a sync of the file it renames, when that
    // file held the whole copy.
    const auto lines = log_lines(log);
    // Pairs each destination with the full length of its copy, which the logged sync has to match.
    const std::pair<fs::path, std::size_t> installed[] = {{installed_game(), game.size()},
                                                          {installed_image(), image.size()}};
    for (const auto& [destination, size] : installed) {
        SCOPED_TRACE(destination.string());
        bool renamed = false;
        for (std::size_t i = 0; i < lines.size() && !renamed; ++i) {
            const auto& line = lines[i];
            // Both kinds of line used here have three fields: "rename" with the old and new path,
            // and "fsync" with a path and the file's size. The size is tested first so that a
            // shorter line is not indexed past its end.
            if (line.size() != 3 || line[0] != "rename" ||
                fs::weakly_canonical(line[2]) != fs::weakly_canonical(destination))
                continue;
            renamed = true;
            bool synced = false;
            // Searches only the lines before the rename, so a later sync does not count. The size
            // must match too: for the 5000-byte game, a sync logged at 4096 bytes would not do.
            // The temporary's path no longer exists by now, which weakly_canonical accepts where
            // canonical would fail.
            for (std::size_t j = 0; j < i; ++j)
                synced =
                    synced || (lines[j].size() == 3 && lines[j][0] == "fsync" &&
                               fs::weakly_canonical(lines[j][1]) == fs::weakly_canonical(line[1]) &&
                               lines[j][2] == std::to_string(size));
            EXPECT_TRUE(synced) << line[1] << " was renamed before it was synced whole";
        }
        // Without this check an installer that wrote straight into the destination would pass,
        // since no rename would be found and nothing compared.
        EXPECT_TRUE(renamed);
    }
}

TEST_F(setup_run, a_source_that_fails_to_read_keeps_the_old_file) {
    // Reading the process's own memory from offset 0 fails with an I/O error, as a bad
    // floppy sector would.
    put_installation("old game", "old image");
    // Besides the good image, this creates files/BEXUM on the floppy, which the link below needs
    // as its parent folder.
    put_file(floppy_image(), "new image");
    // The link is resolved by the process that opens it, so "self" is the installer. Opening works
    // and the first read fails, which leads to the reading error and not to the one for a source
    // that cannot be opened.
    fs::create_symlink("/proc/self/mem", floppy_game());

    const auto r = install();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, start_line + no_bexum + "Error reading source file: " + game_source + "\n" +
                         no_bin + copied_image + done_line);
    // The full set without extras shows that the temporary begun for the game was removed after
    // the failed read.
    EXPECT_EQ(tree_of(disk), full_installation);
    EXPECT_TRUE(holds(installed_game(), "old game"));
    EXPECT_TRUE(holds(installed_image(), "new image"));
}

}  // namespace
