// Messages of a program started from the desktop, which has no console to print them on.
#pragma once

// Shows `text` in a message box when standard error goes nowhere; does nothing otherwise.
void win_show_if_no_console(const char* text);
