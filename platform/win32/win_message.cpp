/*
 * Puts up a message box, which blocks until dismissed, when standard error has no handle of known
 * type.
 */
#include "win32/win_message.h"

#include <windows.h>

#include <string>

#include "win32/win_path.h"

void win_show_if_no_console(const char* text) {
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (err && err != INVALID_HANDLE_VALUE && GetFileType(err) != FILE_TYPE_UNKNOWN) return;
    MessageBoxW(nullptr, wide_text(text).c_str(), L"ZANTOR", MB_OK | MB_ICONERROR);
}
