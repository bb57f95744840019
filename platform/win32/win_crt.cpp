// The C runtime's file streams, for programs that see DOS paths, on Windows.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "host/crt_file.h"
#include "platform.h"
#include "win32/win_path.h"

// A directory is not a file on DOS.
crt_file* crt_fopen(const char* path, const char* mode) {
    std::wstring name;
    if (!dos_path_to_windows(path, name)) return nullptr;
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return nullptr;
    std::FILE* f = _wfopen(name.c_str(), wide_text(mode).c_str());
    if (!f) return nullptr;
    return new crt_file{f};
}

crt_file* crt_fopen_new(const char* path) {
    std::wstring name;
    if (!dos_path_to_windows(path, name)) return nullptr;
    std::FILE* f = create_new_file(name);
    return f ? new crt_file{f} : nullptr;
}

// A link's own attributes are read, not its target's.
bool crt_name_taken(const char* path) {
    std::wstring name;
    if (!dos_path_to_windows(path, name)) return true;
    if (GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    const DWORD why = GetLastError();
    return why != ERROR_FILE_NOT_FOUND && why != ERROR_PATH_NOT_FOUND;
}

int crt_fcommit(crt_file* file) {
    if (std::fflush(file->f) != 0) return -1;
    return _commit(_fileno(file->f));
}

int crt_remove(const char* path) {
    std::wstring name;
    if (!dos_path_to_windows(path, name)) return -1;
    return DeleteFileW(name.c_str()) ? 0 : -1;
}

// The runtime's rename refuses an existing name; MoveFileEx replaces it in one step, and with
// write-through returns only once the new name is on the disk, so a reader of `to` sees the
// old file or the whole new one.
int crt_rename(const char* from, const char* to) {
    std::wstring old_name;
    std::wstring new_name;
    if (!dos_path_to_windows(from, old_name) || !dos_path_to_windows(to, new_name)) return -1;
    return MoveFileExW(old_name.c_str(), new_name.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : -1;
}
