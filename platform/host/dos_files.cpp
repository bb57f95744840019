// DOS file handles and directories on the host file system. Handles are buffered host files,
// so a program that reads one byte per request costs no system call per byte.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <string>

#include "host/dos_path.h"
#include "platform.h"

namespace {

constexpr int max_handles = 20;
constexpr int first_handle = 5;  // 0 to 4 are the standard devices on DOS
std::FILE* handles[max_handles];

std::FILE* file_for(std::int16_t handle) {
    if (handle < first_handle || handle >= first_handle + max_handles) return nullptr;
    return handles[handle - first_handle];
}

}  // namespace

std::int16_t dos_open_read(const char* path) {
    std::string host;
    if (!dos_path_to_host(path, host)) return -3;  // path not found
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return -2;  // file not found
    if (S_ISDIR(st.st_mode)) return -5;           // access denied
    for (int i = 0; i < max_handles; ++i) {
        if (handles[i]) continue;
        std::FILE* f = std::fopen(host.c_str(), "rb");
        if (!f) return -5;
        handles[i] = f;
        return static_cast<std::int16_t>(first_handle + i);
    }
    return -4;  // too many open files
}

std::int16_t dos_read(std::int16_t handle, void* buffer, std::uint16_t count) {
    std::FILE* f = file_for(handle);
    if (!f) return -6;  // invalid handle
    // A DOS read delivers at most 65535 bytes, but its count comes back in a signed word here.
    if (count > 0x7FFF) count = 0x7FFF;
    const std::size_t got = std::fread(buffer, 1, count, f);
    if (got == 0 && std::ferror(f)) return -5;
    return static_cast<std::int16_t>(got);
}

void dos_close(std::int16_t handle) {
    if (std::FILE* f = file_for(handle)) {
        std::fclose(f);
        handles[handle - first_handle] = nullptr;
    }
}

bool dos_make_directory(const char* path) {
    std::string host;
    if (!dos_path_to_host(path, host)) return false;
    return mkdir(host.c_str(), 0777) == 0;
}
