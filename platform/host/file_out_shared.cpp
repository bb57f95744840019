// What writing an output file does the same on every host (host/file_out.h): the whole file
// through one open and close, and the close of the stream that decides whether it is kept.
#include <cerrno>

#include "host/file_out.h"

bool file_out_close_stream(file_out& out, bool ok, int& why) {
    why = ok ? 0 : errno;  // the reason of the caller's failed write, when one failed
    if (std::ferror(out.f)) ok = false;
    if (std::fclose(out.f) != 0) {
        ok = false;
        why = errno;
    }
    out.f = nullptr;
    return ok;
}

bool file_out_write(const char* path, const void* bytes, std::size_t size, std::string& error) {
    file_out out;
    if (!file_out_open(path, out, error)) return false;
    const bool ok = std::fwrite(bytes, 1, size, out.f) == size;
    return file_out_close(out, ok, error);
}
