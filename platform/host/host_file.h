// Files the hosted programs name themselves (settings, key scripts, logs, screenshots), with
// their names in UTF-8 on every host.
#pragma once

#include <cstdio>
#include <string>

// std::fopen for a UTF-8 name. On Windows the narrow fopen reads the name in the ANSI code
// page, which cannot spell most names outside it; there this opens through the wide API.
std::FILE* host_fopen(const std::string& path, const char* mode);
