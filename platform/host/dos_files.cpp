// DOS file handles and directories on the host file system. Handles are buffered host files,
// so a program that reads one byte per request costs no system call per byte.
#include "host/dos_files.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

const char* reporting_program = nullptr;  // dos_report_unreadable
std::string last_reported;                // a replay opens the same file again

std::int16_t unreadable(const std::string& host, int error, std::int16_t result) {
    if (!reporting_program) return result;
    std::string full = host;
    if (full.rfind("./", 0) == 0) full.erase(0, 2);
    if (full[0] != '/') {
        if (char* cwd = getcwd(nullptr, 0)) {
            full = std::string(cwd) + "/" + full;
            std::free(cwd);
        }
    }
    if (full == last_reported) return result;
    last_reported = full;
    std::fprintf(stderr, "%s: cannot read %s: %s\n", reporting_program, full.c_str(),
                 std::strerror(error));
    return result;
}

}  // namespace

void dos_report_unreadable(const char* program) {
    reporting_program = program;
}

std::int16_t dos_open_read(const char* path) {
    std::string host;
    if (!dos_path_to_host(path, host)) return -3;  // path not found
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return unreadable(host, errno, -2);  // file not found
    if (S_ISDIR(st.st_mode)) return unreadable(host, EISDIR, -5);          // access denied
    for (int i = 0; i < max_handles; ++i) {
        if (handles[i]) continue;
        std::FILE* f = std::fopen(host.c_str(), "rb");
        if (!f) return unreadable(host, errno, -5);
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
