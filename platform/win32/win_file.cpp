/*
 * Opens a host file whose UTF-8 path is widened first.
 */
#include "host/host_file.h"
#include "win32/win_path.h"

std::FILE* host_fopen(const std::string& path, const char* mode) {
    return _wfopen(wide_text(path).c_str(), wide_text(mode).c_str());
}
