// The user's pictures folder, for the window's screenshots (new files in it come from
// host/file_out.h): the desktop's
// own folder on each system (host/user_files.cpp on POSIX, win32/win_user_files.cpp on
// Windows). Paths are UTF-8.
#pragma once

#include <cstdio>
#include <string>

// The pictures folder as the desktop names it for this user; the home folder (or ".") where
// it names none.
std::string pictures_folder();

// Makes the folder and those above it, as a file manager would when asked to save there; true
// when it is there.
bool make_folders(const std::string& path);

void remove_file(const std::string& path);
