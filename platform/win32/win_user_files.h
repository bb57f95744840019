// The user's pictures folder and new files in it on Windows, for the window's screenshots.
// Paths are UTF-8.
#pragma once

#include <cstdio>
#include <string>

// The Pictures folder the shell knows for this user (FOLDERID_Pictures).
std::string pictures_folder();

// Makes the folder and those above it; true when it is there.
bool make_folders(const std::string& path);

// A file of that name made new, never one that was there: nullptr if the name is taken
// (errno EEXIST) or cannot be made.
std::FILE* create_new(const std::string& path);

void remove_file(const std::string& path);
