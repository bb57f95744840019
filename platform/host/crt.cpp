// The C runtime's file streams, for programs that see DOS paths, on a POSIX host.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/crt_file.h"
#include "host/dos_path.h"
#include "host/file_out.h"
#include "platform.h"

namespace {

mode_t with_execute_where_readable(mode_t mode) {
    const mode_t read_bits = mode & (S_IRUSR | S_IRGRP | S_IROTH);
    return (mode | (read_bits >> 2)) & 07777;
}

// A file made under a DOS program name gets the execute bits its read bits allow, so the
// host can start it as DOS would.
void make_runnable_if_program(const char* dos_path, const std::string& host) {
    if (!dos_is_program_name(dos_path)) return;
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return;
    chmod(host.c_str(), with_execute_where_readable(st.st_mode));
}

// Set as the program starts, since the installer has no start of its own here: a copy past
// the file-size limit (ulimit -f) then fails with EFBIG and is reported as any failed copy,
// its temporary removed, instead of SIGXFSZ killing the program mid-copy.
[[maybe_unused]] const bool size_limit_survived = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;

}  // namespace

// A directory is not a file on DOS, though the host lets one be opened for reading.
crt_file* crt_fopen(const char* path, const char* mode) {
    std::string host;
    if (!dos_path_to_host(path, host)) return nullptr;
    std::FILE* f = std::fopen(host.c_str(), mode);
    if (!f) return nullptr;
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(f);
        return nullptr;
    }
    if (std::strchr(mode, 'w') || std::strchr(mode, 'a')) make_runnable_if_program(path, host);
    return new crt_file{f};
}

// The execute bits are set on the open file, not by its name, which another program could have
// changed meanwhile.
crt_file* crt_fopen_new(const char* path) {
    std::string host;
    if (!dos_path_to_host(path, host)) return nullptr;
    std::FILE* f = file_create_new(host.c_str());
    if (!f) return nullptr;
    struct stat st;
    if (dos_is_program_name(path) && fstat(fileno(f), &st) == 0)
        fchmod(fileno(f), with_execute_where_readable(st.st_mode));
    return new crt_file{f};
}

bool crt_name_taken(const char* path) {
    std::string host;
    if (!dos_path_to_host(path, host)) return true;
    struct stat st;
    return lstat(host.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

int crt_fcommit(crt_file* file) {
    if (std::fflush(file->f) != 0) return -1;
    return fsync(fileno(file->f));
}

int crt_remove(const char* path) {
    std::string host;
    if (!dos_path_to_host(path, host)) return -1;
    return std::remove(host.c_str());
}

// A file already at `to` is replaced in one step, as the host's rename does, so a reader of
// `to` sees the old file or the new one and never a part of either.
int crt_rename(const char* from, const char* to) {
    std::string host_from;
    std::string host_to;
    if (!dos_path_to_host(from, host_from) || !dos_path_to_host(to, host_to)) return -1;
    const int result = std::rename(host_from.c_str(), host_to.c_str());
    if (result == 0) make_runnable_if_program(to, host_to);
    return result;
}
