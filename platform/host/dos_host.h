// What each host system gives the DOS file services shared by the hosted backends.
#pragma once

#include <cstdint>
#include <cstdio>

// Opens the file at a DOS path for reading, untranslated; null with a DOS error code in
// `error` when it cannot: -3 path not found (no such drive), -2 file not found, -5 access
// denied (a directory, or not readable).
std::FILE* host_open_read(const char* dos_path, std::int16_t& error);

// Makes the directory at a DOS path; false when it cannot be made, an existing one included.
bool host_make_directory(const char* dos_path);
