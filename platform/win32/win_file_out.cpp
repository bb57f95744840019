// Output files written whole or not at all on Windows (host/file_out.h): a temporary beside the
// name, created new, moved over it in one step once complete. Paths are UTF-8.
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "host/file_out.h"
#include "win32/win_path.h"

std::FILE* file_create_new(const char* path) {
    return create_new_file(wide_text(path));
}

// The mode is a POSIX host's: a file made here takes its folder's access, as every file the
// user makes in their profile does.
bool file_out_open(const char* path, file_out& out, std::string& error, int) {
    out = file_out{nullptr, path, {}};
    const DWORD attributes = GetFileAttributesW(wide_text(out.path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = "a directory";
        return false;
    }
    // A read-only file is refused before anything is written, as on a POSIX host: the move
    // over it would fail only once the whole file had been written beside it.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        error = std::strerror(EACCES);
        return false;
    }
    for (int n = 0; n < 100 && !out.f; ++n) {
        out.temporary = out.path + "." + std::to_string(GetCurrentProcessId()) + "-" +
                        std::to_string(n) + ".part";
        out.f = file_create_new(out.temporary.c_str());
        if (!out.f && errno != EEXIST) break;
    }
    if (!out.f) {
        error = std::strerror(errno);
        out.temporary.clear();
        return false;
    }
    return true;
}

bool file_out_close(file_out& out, bool ok, std::string& error) {
    int why = 0;
    ok = file_out_close_stream(out, ok, why);
    const std::wstring temporary = wide_text(out.temporary);
    if (ok &&
        !MoveFileExW(temporary.c_str(), wide_text(out.path).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        ok = false;
        why = EACCES;
    }
    if (!ok) {
        error = why ? std::strerror(why) : "the write failed";
        DeleteFileW(temporary.c_str());
    }
    out.temporary.clear();
    return ok;
}
