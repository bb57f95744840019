/*
 * Maps DOS paths to Windows ones and opens files or makes folders through them.
 * dos_path_to_windows picks a root for the drive and adds the names that dos_path_names yields,
 * and the wide result goes to the system calls. Failures come back as null or false;
 * host_open_read also gives a DOS error code and the path it tried, in UTF-8.
 */
#include "win32/win_path.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cctype>
#include <cerrno>

#include "host/dos_host.h"
#include "host/dos_names.h"

namespace {

// The folder of the running program, from the system rather than argv[0], which may be a
// relative path or a bare name found on PATH.
std::wstring program_folder() {
    std::wstring exe(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
    // A result as long as the buffer means the path was cut short, so the current directory stands
    // in, as on failure.
    if (n == 0 || n >= exe.size()) return L".";
    exe.resize(n);
    const auto slash = exe.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring(L".") : exe.substr(0, slash);
}

}  // namespace

std::wstring wide_text(const std::string& text) {
    if (text.empty()) return std::wstring();
    // The source length is passed, so n counts no terminator. Empty text has to return earlier, as
    // the call fails on a length of 0.
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::string utf8_text(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), n,
                        nullptr, nullptr);
    return narrow;
}

bool dos_path_to_windows(const char* dos_path, std::wstring& windows_path) {
    std::wstring root = L".";
    const char* rest = dos_path;
    if (rest[0] != '\0' && rest[1] == ':') {
        // The cast keeps a byte above 127 from reaching toupper as a negative number. "c:" gives
        // the root "C:", while "1:" is refused with windows_path untouched.
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
        if (letter < 'A' || letter > 'Z') return false;
        root = letter == 'A' ? program_folder() : std::wstring{static_cast<wchar_t>(letter), L':'};
        rest += 2;
    }
    windows_path = root;
    for (const auto& n : dos_path_names(rest)) windows_path += L"\\" + wide_text(n);
    return true;
}

std::FILE* host_open_read(const char* dos_path, std::int16_t& error, std::string& tried) {
    std::wstring path;
    tried.clear();
    // Set ahead of each step, so whichever return comes next leaves its own code. A successful
    // open leaves -5 here: only the pointer tells success.
    error = -3;  // path not found
    if (!dos_path_to_windows(dos_path, path)) return nullptr;
    // Asked for its length first: a folder of a long-path system may be longer than MAX_PATH.
    std::wstring full(GetFullPathNameW(path.c_str(), 0, nullptr, nullptr), L'\0');
    const DWORD length =
        full.empty()
            ? 0
            : GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    // The first call counts the terminator, the second does not: C:\GAME gives 8, then 7, and the
    // resize drops the spare character. A length that no longer fits empties the text, and `tried`
    // gets the unexpanded path.
    full.resize(length < full.size() ? length : 0);
    tried = utf8_text(full.empty() ? path : full);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    error = -2;  // file not found
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        errno = ENOENT;
        return nullptr;
    }
    error = -5;  // access denied
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        errno = EISDIR;
        return nullptr;
    }
    return _wfopen(path.c_str(), L"rb");
}

bool host_make_directory(const char* dos_path) {
    std::wstring path;
    if (!dos_path_to_windows(dos_path, path)) return false;
    return CreateDirectoryW(path.c_str(), nullptr) != 0;
}

std::FILE* create_new_file(const std::wstring& path) {
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD why = GetLastError();
        errno = why == ERROR_FILE_EXISTS || why == ERROR_ALREADY_EXISTS ? EEXIST
                : why == ERROR_ACCESS_DENIED                            ? EACCES
                                                                        : ENOENT;
        return nullptr;
    }
    // Once this succeeds the descriptor owns the handle, so the cleanup closes one or the other,
    // never both.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
    std::FILE* f = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
    if (!f) {
        if (fd >= 0)
            _close(fd);
        else
            CloseHandle(h);
        DeleteFileW(path.c_str());
        // Set last, because the cleanup may change errno.
        errno = EIO;
    }
    return f;
}
