// The C runtime's file services the installer builds on, on the host's file system: a file
// created only where nothing of its name is, committed to its disk, renamed over another.
#include <gtest/gtest.h>

#include <cstdlib>

#include "headless_run.h"
#include "platform.h"
#include "setup_run.h"

namespace {

TEST(host_files, a_new_file_is_made_only_where_no_name_is) {
    const temp_tree tree{make_temp_dir("zantor-files")};
    const fs::path& root = tree.path;
    setenv("DOS_DRIVE_C", root.c_str(), 1);
    put_file(root / "TAKEN.TXT", "kept");
    put_file(root / "target", "kept");
    fs::create_symlink(root / "target", root / "LINK.TXT");
    fs::create_symlink(root / "nowhere", root / "DANGLING.TXT");

    // Any name that is there refuses, whatever its case, a link and a link to nothing alike.
    for (const char* taken :
         {"C:\\TAKEN.TXT", "C:\\taken.txt", "C:\\LINK.TXT", "C:\\DANGLING.TXT"}) {
        SCOPED_TRACE(taken);
        crt_file* file = crt_fopen_new(taken);
        EXPECT_EQ(file, nullptr);
        if (file) crt_fclose(file);
    }
    EXPECT_TRUE(holds(root / "TAKEN.TXT", "kept"));
    EXPECT_TRUE(holds(root / "target", "kept"));
    EXPECT_FALSE(fs::exists(root / "nowhere"));

    // Looking a name up tells the same, and makes nothing.
    fs::create_directory(root / "FOLDER");
    const struct {
        const char* name;
        bool taken;
    } names[] = {{"C:\\TAKEN.TXT", true},        {"C:\\taken.txt", true},
                 {"C:\\LINK.TXT", true},         {"C:\\DANGLING.TXT", true},
                 {"C:\\FOLDER", true},           {"C:\\FREE.TXT", false},
                 {"C:\\NODIR\\FREE.TXT", false}, {"C:\\TAKEN.TXT\\FREE.TXT", false}};
    for (const auto& n : names) EXPECT_EQ(crt_name_taken(n.name), n.taken) << n.name;
    EXPECT_EQ(tree_of(root),
              (std::set<std::string>{"TAKEN.TXT", "target", "LINK.TXT", "DANGLING.TXT", "FOLDER"}));

    // A free name is made as written; a program name can be run, a data file cannot.
    for (const char* name : {"NEW.EXE", "NEW.DAT"}) {
        SCOPED_TRACE(name);
        crt_file* file = crt_fopen_new((std::string("C:\\") + name).c_str());
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(crt_fwrite("bytes", 1, 5, file), 5u);
        EXPECT_EQ(crt_fcommit(file), 0);
        // Committed means written out: the bytes are in the file while it is still open.
        EXPECT_TRUE(holds(root / name, "bytes"));
        EXPECT_EQ(crt_fclose(file), 0);
        const bool runnable =
            (fs::status(root / name).permissions() & fs::perms::owner_exec) != fs::perms::none;
        EXPECT_EQ(runnable, std::string(name) == "NEW.EXE");
    }

    // A rename replaces a file already at its new name.
    EXPECT_EQ(crt_rename("C:\\NEW.DAT", "C:\\TAKEN.TXT"), 0);
    EXPECT_TRUE(holds(root / "TAKEN.TXT", "bytes"));
    EXPECT_FALSE(fs::exists(root / "NEW.DAT"));
    unsetenv("DOS_DRIVE_C");
}

}  // namespace
