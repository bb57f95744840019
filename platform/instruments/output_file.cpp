#include "instruments/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/host_file.h"

namespace {

void note(output_file& out, int why) {
    if (out.error.empty()) out.error = std::strerror(why ? why : EIO);
}

}  // namespace

bool output_open(const char* path, output_file& out) {
    out = output_file{nullptr, path, {}};
#ifdef _WIN32
    // Windows has no FIFOs; the file is written untranslated, the same bytes as elsewhere.
    out.f = host_fopen(path, "wb");
    if (!out.f) out.error = std::strerror(errno);
    return out.f != nullptr;
#else
    // Non-blocking, so that a FIFO nobody reads says so (ENXIO) instead of holding the start.
    const int fd =
        open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        out.error = errno == ENXIO ? "a FIFO that nobody reads" : std::strerror(errno);
        return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    out.f = fdopen(fd, "w");
    if (!out.f) {
        out.error = std::strerror(errno);
        close(fd);
        return false;
    }
    return true;
#endif
}

bool output_wrote(output_file& out, int result) {
    if (result < 0) note(out, errno);
    return out.error.empty();
}

bool output_close(output_file& out) {
    if (!out.f) return out.error.empty();
    if (std::ferror(out.f)) note(out, errno);
    if (std::fclose(out.f) != 0) note(out, errno);
    out.f = nullptr;
    return out.error.empty();
}
