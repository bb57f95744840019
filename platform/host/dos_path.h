// DOS paths on the host. A drive letter names a host folder: A: defaults to the folder that
// holds the running program (on a floppy the installer sits at its root), C: to the user's
// home folder, and DOS_DRIVE_A, DOS_DRIVE_C, ... point any letter elsewhere. A path without a
// drive is relative to the current directory. Backslash separates names; existing names are
// matched without regard to case, new names are created as written; ".." stops at the root
// of its drive.
#pragma once

#include <string>

// The host path for a DOS path, or false when its drive is not mapped.
bool dos_path_to_host(const char* dos_path, std::string& host_path);

// True for the names DOS runs as programs (.EXE, .COM, .BAT), which the host must be able to
// execute once they are copied there.
bool dos_is_program_name(const char* path);
