// DOS paths on Windows. A: is the folder that holds the running program (setup.exe sits at
// the root of the unpacked floppy's layout, beside files\BEXUM), every other letter is the
// real drive of that letter, and a path without a drive is relative to the current
// directory. Backslash separates names; ".." stops at the root of its drive. Names keep
// their case, which Windows matches without regard to it anyway.
#pragma once

#include <cstdio>
#include <string>

// The Windows path for a DOS path, or false when it cannot be given one.
bool dos_path_to_windows(const char* dos_path, std::wstring& windows_path);

// UTF-8 text as Windows' wide text, and back.
std::wstring wide_text(const std::string& text);
std::string utf8_text(const std::wstring& text);

// A file of that name made new for writing, untranslated, never one that was there (a link
// of that name included, which is not followed): nullptr if the name is taken (errno EEXIST)
// or cannot be made.
std::FILE* create_new_file(const std::wstring& path);
