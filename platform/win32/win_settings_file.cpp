// Where the window's settings live on Windows (%APPDATA%\zantor\zantor.conf, the folder
// Windows keeps programs' settings in for the user), and how they are put there whole.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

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
    // Written beside it, then moved over it in one step: a crash leaves the old settings or the
    // new ones.
    std::string why;
    if (!file_out_write(path.c_str(), text.data(), text.size(), why)) {
        error = "cannot write " + path + ": " + why;
        return false;
    }
    return true;
}
