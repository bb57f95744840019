// Where the window's settings live on Windows (%APPDATA%\zantor\zantor.conf, the folder
// Windows keeps programs' settings in for the user), how they are read without being held
// up, and how they are put there whole.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/file_out.h"
#include "host/settings.h"
#include "win32/win_path.h"

namespace {

std::string last_error_text() {
    wchar_t* text = nullptr;
    FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, GetLastError(), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide = text ? text : L"unknown error";
    LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L'.'))
        wide.pop_back();
    return utf8_text(wide);
}

}  // namespace

std::string settings_path() {
    const wchar_t* appdata = _wgetenv(L"APPDATA");
    if (!appdata || !*appdata) return "";
    return utf8_text(appdata) + "\\zantor\\zantor.conf";
}

bool settings_load(const std::string& path, std::string& text, std::string& error) {
    error.clear();
    text.clear();
    const std::wstring file = wide_text(path);
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD why = GetLastError();
        if (why != ERROR_FILE_NOT_FOUND && why != ERROR_PATH_NOT_FOUND) error = last_error_text();
        return false;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        error = "a folder";
        return false;
    }
    const HANDLE h = CreateFileW(file.c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = last_error_text();
        return false;
    }
    // A device (CON, NUL) or a pipe could hold the game or never end: only a file on a disk.
    LARGE_INTEGER size{};
    if (GetFileType(h) != FILE_TYPE_DISK)
        error = "not a regular file";
    else if (!GetFileSizeEx(h, &size))
        error = last_error_text();
    else if (size.QuadPart > settings_max_bytes)
        error = "larger than " + std::to_string(settings_max_bytes / 1024) + " KB";
    char buffer[4096];
    while (error.empty()) {
        DWORD got = 0;
        if (!ReadFile(h, buffer, sizeof buffer, &got, nullptr)) error = last_error_text();
        if (!error.empty() || got == 0) break;
        text.append(buffer, got);
        if (text.size() > static_cast<std::size_t>(settings_max_bytes))
            error = "larger than " + std::to_string(settings_max_bytes / 1024) + " KB";
    }
    CloseHandle(h);
    if (!error.empty()) text.clear();
    return error.empty();
}

bool settings_store(const std::string& path, const std::string& text, std::string& error) {
    const std::wstring file = wide_text(path);
    const std::size_t slash = file.rfind(L'\\');
    if (slash != std::wstring::npos) {
        const std::wstring folder = file.substr(0, slash);
        if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            error = "cannot make the folder for " + path + ": " + last_error_text();
            return false;
        }
    }
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        error = "cannot save the settings: " + path + " is read-only";
        return false;
    }
    // Written beside it, then moved over it in one step: a crash leaves the old settings or the
    // new ones.
    std::string why;
    if (!file_out_write(path.c_str(), text.data(), text.size(), why)) {
        error = "cannot write " + path + ": " + why;
        return false;
    }
    return true;
}
