/*
 * Puts the shell's and the file system's wide-character calls behind UTF-8 paths, with failures to
 * make a folder told through errno.
 */
#include <shlobj.h>
#include <windows.h>

#include <cerrno>

#include "host/user_files.h"
#include "win32/win_path.h"

std::string pictures_folder() {
    PWSTR path = nullptr;
    std::string folder;
    if (SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_CREATE, nullptr, &path) == S_OK)
        folder = utf8_text(path);
    // The shell's string must be freed even when the call failed; null is allowed here.
    CoTaskMemFree(path);
    return folder.empty() ? std::string(".") : folder;
}

bool make_folders(const std::string& path) {
    const std::wstring wide = wide_text(path);
    const int made = SHCreateDirectoryExW(nullptr, wide.c_str(), nullptr);
    if (made != ERROR_SUCCESS && made != ERROR_ALREADY_EXISTS && made != ERROR_FILE_EXISTS) {
        errno = ENOENT;
        return false;
    }
    // A plain file of that name also passes the check above, so the attributes decide.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

void remove_file(const std::string& path) {
    DeleteFileW(wide_text(path).c_str());
}
