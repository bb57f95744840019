/*
 * Opens files by handing the name's bytes to fopen unconverted.
 */
#include "host/host_file.h"

std::FILE* host_fopen(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}
