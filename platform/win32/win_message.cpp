// The window game's messages on Windows. A program of the desktop has no console: what it
// writes on standard error is lost unless it was started from one, so every line is also kept
// in a small log, and what spoils or stops the start is shown in a message box.
#include <shlobj.h>
#include <windows.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "host/player_message.h"
#include "win32/win_path.h"

namespace {

// Past this the log starts afresh at the run's first line, so it never grows large.
constexpr LONGLONG log_limit = 64 * 1024;

bool logged_this_run = false;

bool standard_error_seen() {
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    return err && err != INVALID_HANDLE_VALUE && GetFileType(err) != FILE_TYPE_UNKNOWN;
}

// %LOCALAPPDATA%\zantor\zantor.log, the folder Windows keeps a program's own files in for
// this user on this machine.
std::wstring log_path() {
    PWSTR folder = nullptr;
    std::wstring path;
    if (SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &folder) == S_OK)
        path = std::wstring(folder) + L"\\zantor";
    CoTaskMemFree(folder);
    if (path.empty()) return path;
    CreateDirectoryW(path.c_str(), nullptr);
    return path + L"\\zantor.log";
}

void log_line(const std::string& text) {
    const std::wstring path = log_path();
    if (path.empty()) return;
    HANDLE h = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER size{};
    if (!logged_this_run && GetFileSizeEx(h, &size) && size.QuadPart > log_limit) {
        CloseHandle(h);
        h = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return;
    }
    logged_this_run = true;
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    const std::string line = std::string(stamp) + " zantor: " + text + "\r\n";
    DWORD written = 0;
    WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(h);
}

}  // namespace

void player_message(message_weight weight, const std::string& text, const std::string& detail) {
    std::fprintf(stderr, "zantor: %s\n", text.c_str());
    if (!detail.empty()) std::fprintf(stderr, "%s\n", detail.c_str());
    std::fflush(stderr);
    log_line(text);
    if (weight == message_weight::note || standard_error_seen()) return;
    const std::string box = detail.empty() ? text : text + "\n\n" + detail;
    MessageBoxW(nullptr, wide_text(box).c_str(), L"ZANTOR",
                MB_OK | (weight == message_weight::stops_start ? MB_ICONERROR : MB_ICONWARNING));
}
