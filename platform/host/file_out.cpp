#include "host/file_out.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

// The temporaries being written, in storage a signal handler may read.
constexpr int most_open = 4;
char open_names[most_open][PATH_MAX];
volatile std::sig_atomic_t name_held[most_open] = {};

void hold_name(const std::string& temporary) {
    for (int i = 0; i < most_open; ++i)
        if (!name_held[i] && temporary.size() < PATH_MAX) {
            std::memcpy(open_names[i], temporary.c_str(), temporary.size() + 1);
            name_held[i] = 1;
            return;
        }
}

void release_name(const std::string& temporary) {
    for (int i = 0; i < most_open; ++i)
        if (name_held[i] && temporary == open_names[i]) name_held[i] = 0;
}

void on_signal(int signal) {
    for (int i = 0; i < most_open; ++i)
        if (name_held[i]) unlink(open_names[i]);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

bool fail(std::string& error, const char* why) {
    error = why;
    return false;
}

// O_EXCL refuses any name that is there, a dangling link included, and with O_NOFOLLOW the last
// name is never followed.
std::FILE* create_new(const char* path, int mode) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return nullptr;
    std::FILE* f = fdopen(fd, "wb");
    if (!f) {
        const int why = errno;
        close(fd);
        unlink(path);
        errno = why;
    }
    return f;
}

// A name beside `path` that nothing has, created new, so that only a file of this run's is
// ever written to or removed. With a `mode`, it is made with no more than that (never readable
// by others while written), then given exactly that, which the umask may have narrowed.
std::FILE* create_temporary(const std::string& path, std::string& temporary, int mode) {
    for (int n = 0; n < 100; ++n) {
        temporary = path + "." + std::to_string(getpid()) + "-" + std::to_string(n) + ".part";
        std::FILE* f = create_new(temporary.c_str(), mode < 0 ? 0666 : mode);
        if (f && mode >= 0 && fchmod(fileno(f), static_cast<mode_t>(mode)) != 0) {
            const int why = errno;
            std::fclose(f);
            unlink(temporary.c_str());
            errno = why;
            return nullptr;
        }
        if (f) hold_name(temporary);
        if (f || errno != EEXIST) return f;
    }
    return nullptr;
}

}  // namespace

std::FILE* file_create_new(const char* path) {
    return create_new(path, 0666);
}

bool file_out_open(const char* path, file_out& out, std::string& error, int mode) {
    out = file_out{nullptr, path, {}};
    struct stat st;
    if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
        // The file a link names is the one to replace; the link itself stays.
        char target[PATH_MAX];
        if (!realpath(path, target)) return fail(error, "a link to nothing");
        out.path = target;
    }
    if (stat(out.path.c_str(), &st) != 0) {
        if (errno != ENOENT) return fail(error, std::strerror(errno));
        out.f = create_temporary(out.path, out.temporary, mode);
    } else if (S_ISDIR(st.st_mode)) {
        return fail(error, "a directory");
    } else if (S_ISREG(st.st_mode)) {
        // A file that could not be opened for writing is not replaced either, nor one without
        // a write bit, which root's access() would allow: read-only is the owner's choice.
        if (access(out.path.c_str(), W_OK) != 0) return fail(error, std::strerror(errno));
        if (!(st.st_mode & 0222)) return fail(error, std::strerror(EACCES));
        out.f = create_temporary(out.path, out.temporary, mode);
    } else {
        // Neither created nor emptied; non-blocking, so a FIFO nobody reads says so (ENXIO).
        const int fd = open(out.path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return fail(error, errno == ENXIO ? "a FIFO that nobody reads" : std::strerror(errno));
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        out.f = fdopen(fd, "wb");
        if (!out.f) {
            const int why = errno;
            close(fd);
            return fail(error, std::strerror(why));
        }
    }
    if (!out.f) {
        out.temporary.clear();
        return fail(error, std::strerror(errno));
    }
    return true;
}

bool file_out_close(file_out& out, bool ok, std::string& error) {
    int why = 0;
    ok = file_out_close_stream(out, ok, why);
    if (ok && !out.temporary.empty()) {
        if (std::rename(out.temporary.c_str(), out.path.c_str()) == 0) {
            release_name(out.temporary);
            out.temporary.clear();
        } else {
            ok = false;
            why = errno;
        }
    }
    if (!ok) {
        error = why ? std::strerror(why) : "the write failed";
        if (!out.temporary.empty()) unlink(out.temporary.c_str());
        release_name(out.temporary);
        out.temporary.clear();
    }
    return ok;
}

void file_out_clean_on_signals() {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) std::signal(signal, on_signal);
}

void file_out_survive_size_limit() {
    std::signal(SIGXFSZ, SIG_IGN);
}
