// What each host system gives the DOS file services shared by the hosted backends.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Opens the file at a DOS path for reading, untranslated; null with a DOS error code in
// `error` when it cannot: -3 path not found (no such drive), -2 file not found, -5 access
// denied (a directory, or not readable). Where the path named a host file, `tried` is its
// full host path and errno says why it could not be opened; else `tried` is empty.
std::FILE* host_open_read(const char* dos_path, std::int16_t& error, std::string& tried);

// Makes the directory at a DOS path; false when it cannot be made, an existing one included.
bool host_make_directory(const char* dos_path);
