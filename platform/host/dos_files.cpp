// DOS file handles and directories on the host's file system, reached through host/dos_host.h.
// Handles are buffered host files, so a program that reads one byte per request costs no system
// call per byte.
#include "host/dos_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/dos_host.h"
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
void (*reporting_to)(const std::string&, const char*) = nullptr;
std::string last_reported;  // a replay opens the same file again

std::int16_t unreadable(const std::string& full, int error, std::int16_t result) {
    if (!reporting_program) return result;
    if (full == last_reported) return result;
    last_reported = full;
    if (reporting_to) {
        reporting_to(full, std::strerror(error));
        return result;
    }
    std::fprintf(stderr, "%s: cannot read %s: %s\n", reporting_program, full.c_str(),
                 std::strerror(error));
    return result;
}

}  // namespace

void dos_report_unreadable(const char* program,
                           void (*report)(const std::string& path, const char* reason)) {
    reporting_program = program;
    reporting_to = report;
}

std::int16_t dos_open_read(const char* path) {
    std::int16_t error = 0;
    std::string tried;
    std::FILE* f = host_open_read(path, error, tried);
    if (!f) return tried.empty() ? error : unreadable(tried, errno, error);
    for (int i = 0; i < max_handles; ++i) {
        if (handles[i]) continue;
        handles[i] = f;
        return static_cast<std::int16_t>(first_handle + i);
    }
    std::fclose(f);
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
    return host_make_directory(path);
}
