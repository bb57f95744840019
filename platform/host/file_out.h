// Output files written whole or not at all, that never destroy what they did not make: the one
// way every program writes a file it makes (pictures, recordings, videos, settings, the
// installer's copies), in the host layer each links.
#pragma once

#include <cstdio>
#include <string>

// A file of that name made new, never one that was there and never through a link: nullptr, with
// errno, when the name is taken (EEXIST) or cannot be made. Mode 0666 less the umask.
std::FILE* file_create_new(const char* path);

// A file being written for the name `path`. Where that name is free or a regular file, the
// writing goes into a temporary beside it, created new, which takes the name only once
// complete; where it is something else (a device, a FIFO), straight into it, as such a thing
// can be neither replaced nor removed.
struct file_out {
    std::FILE* f = nullptr;
    std::string path;       // the name the file ends up under (a link's target, resolved)
    std::string temporary;  // where it is written; empty when written straight into `path`
};

// Opens `out` for `path`; false, with nothing made and the reason in `error`, when it cannot.
// A FIFO without a reader is refused rather than waited for; so is a file that cannot be written
// (read-only), which is left as it is. A file made gets `mode` exactly, whatever the umask (POSIX
// hosts; 0600 for a file that is the user's alone), or with the default 0666 less the umask.
constexpr int file_out_default_mode = -1;
bool file_out_open(const char* path, file_out& out, std::string& error,
                   int mode = file_out_default_mode);

// Closes `out.f`; where `ok` and every write and the close succeeded, puts the temporary in
// place under its name. Otherwise removes the temporary, never `path` itself, and says why.
bool file_out_close(file_out& out, bool ok, std::string& error);

// (POSIX hosts) From now on SIGTERM, SIGINT and SIGHUP remove the temporaries still being written,
// then end the program as the signal would have: a run killed so leaves nothing of its own behind.
void file_out_clean_on_signals();

// From now on a write past the file-size limit (ulimit -f) fails with EFBIG, reported and
// cleaned up as any failed write is, instead of SIGXFSZ killing the program mid-write.
void file_out_survive_size_limit();

// Closes `out.f` and says whether everything written to it is there: false, with the reason in
// `why` (0 where none is known), when `ok` was false, a write failed or the close did. The
// first half of file_out_close, which each host's own half follows.
bool file_out_close_stream(file_out& out, bool ok, int& why);

// The whole of `size` bytes as the file `path`, through file_out_open and file_out_close.
bool file_out_write(const char* path, const void* bytes, std::size_t size, std::string& error);
