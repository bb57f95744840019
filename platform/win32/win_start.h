// How a Windows program of the desktop starts: its console, if it has one, and its command
// line.
#pragma once

#include <string>
#include <vector>

// Started from a console, a program of the desktop is given none: it takes its parent's, so
// that --help, --version and its messages show there. Standard streams already given (to a
// file or a pipe) are kept.
void win_attach_console();

// The command line in UTF-8, the program's name first, read from Windows' wide one: the argv
// the runtime gives is in the ANSI code page, which cannot spell most names outside it.
std::vector<std::string> win_arguments();
