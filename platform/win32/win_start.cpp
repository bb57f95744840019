#include "win32/win_start.h"

#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

#include "win32/win_path.h"

namespace {

bool usable(DWORD which) {
    const HANDLE h = GetStdHandle(which);
    return h && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

// The stream written to the console from now on, and the handle Windows gives for it.
void to_console(std::FILE* stream, DWORD which) {
    if (!std::freopen("CONOUT$", "w", stream)) return;
    SetStdHandle(which, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))));
}

UINT parent_code_page = 0;

void restore_code_page() {
    std::fflush(stdout);
    std::fflush(stderr);
    SetConsoleOutputCP(parent_code_page);
}

}  // namespace

void win_attach_console() {
    const bool out = usable(STD_OUTPUT_HANDLE);
    const bool err = usable(STD_ERROR_HANDLE);
    if ((out && err) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!out) to_console(stdout, STD_OUTPUT_HANDLE);
    if (!err) to_console(stderr, STD_ERROR_HANDLE);
    // The text is UTF-8 (a path with "ö" in it); the console shows it so while the game runs,
    // and goes back to its own code page for the commands after.
    parent_code_page = GetConsoleOutputCP();
    if (parent_code_page && parent_code_page != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        std::atexit(restore_code_page);
}

std::vector<std::string> win_arguments() {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(utf8_text(wide[i]));
    LocalFree(wide);
    return arguments;
}
