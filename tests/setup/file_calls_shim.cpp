// Preloaded into the installer by its tests: writes a line for every fsync, fdatasync and
// rename it makes to the file named by SETUP_SHIM_LOG, and fails every rename with EIO when
// SETUP_SHIM_FAIL_RENAME is set, as a disk that refuses the last step would.
//   fsync<TAB>PATH<TAB>SIZE      the file synced and how many bytes it held then
//   rename<TAB>FROM<TAB>TO
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void log_line(const std::string& line) {
    const char* log = std::getenv("SETUP_SHIM_LOG");
    if (!log) return;
    const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string text = line + "\n";
    const ssize_t written = write(fd, text.data(), text.size());
    (void)written;
    close(fd);
}

void log_sync(int fd) {
    char path[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(link.c_str(), path, sizeof path - 1);
    struct stat st;
    const long long size = fstat(fd, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
    log_line("fsync\t" + std::string(path, n > 0 ? static_cast<std::size_t>(n) : 0) + "\t" +
             std::to_string(size));
}

template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
    log_sync(fd);
    return next<int (*)(int)>("fsync")(fd);
}

extern "C" int fdatasync(int fd) {
    log_sync(fd);
    return next<int (*)(int)>("fdatasync")(fd);
}

extern "C" int rename(const char* from, const char* to) {
    log_line(std::string("rename\t") + from + "\t" + to);
    if (std::getenv("SETUP_SHIM_FAIL_RENAME")) {
        errno = EIO;
        return -1;
    }
    return next<int (*)(const char*, const char*)>("rename")(from, to);
}
