// The names of a DOS path, shared by the hosts that map DOS paths onto their own folders.
#pragma once

#include <string>
#include <vector>

// The names after the drive (if any), in order: backslash or slash separates them, "." is
// dropped and ".." takes back the name before it, never going above the root of the drive.
std::vector<std::string> dos_path_names(const char* path_after_drive);
