// DOS paths on the host: the drive letters, the separators, case, and "..".
#include <gtest/gtest.h>

#include <cstdlib>

#include "headless_run.h"
#include "host/dos_path.h"
#include "setup_run.h"

namespace {

TEST(dos_path, maps_drives_and_names_onto_host_folders) {
    const temp_tree tree{make_temp_dir("zantor-drive")};
    const fs::path& root = tree.path;
    fs::create_directories(root / "Bexum/Bin");
    setenv("DOS_DRIVE_C", root.c_str(), 1);
    unsetenv("DOS_DRIVE_Q");
    const std::string c = root.string();

    struct mapping {
        const char* dos;
        std::string host;
    };
    const mapping cases[] = {
        // Existing names are found whatever their case; new ones are made as written.
        {"C:\\BEXUM\\BIN\\BG.PCX", c + "/Bexum/Bin/BG.PCX"},
        {"c:/bexum", c + "/Bexum"},
        {"C:", c},
        {"C:\\", c},
        {"C:\\BEXUM\\\\.\\BIN\\", c + "/Bexum/Bin"},
        // ".." goes up a folder but never above the drive's root.
        {"C:\\BEXUM\\..\\NEW", c + "/NEW"},
        {"C:\\..\\..\\BEXUM", c + "/Bexum"},
        {"BIN\\BG.PCX", "./BIN/BG.PCX"},
    };
    for (const auto& m : cases) {
        std::string host;
        EXPECT_TRUE(dos_path_to_host(m.dos, host)) << m.dos;
        EXPECT_EQ(host, m.host) << m.dos;
    }

    std::string host;
    EXPECT_FALSE(dos_path_to_host("Q:\\FILE", host)) << "Q: is mapped nowhere";
    EXPECT_FALSE(dos_path_to_host("1:\\FILE", host));

    unsetenv("DOS_DRIVE_C");
}

TEST(dos_path, knows_the_names_dos_runs_as_programs) {
    const std::pair<const char*, bool> cases[] = {
        {"C:\\BEXUM\\ZANTOR.EXE", true},
        {"setup.com", true},
        {"A:\\GO.Bat", true},
        {"C:\\BEXUM\\BIN\\BG.PCX", false},
        {"C:\\BEXUM\\ZANTOR.EX$", false},
        {"C:\\OLD.EXE\\README", false},
        {"SETUP", false},
    };
    for (const auto& [name, program] : cases) EXPECT_EQ(dos_is_program_name(name), program) << name;
}

}  // namespace
