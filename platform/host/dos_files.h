// What the hosts that run the game add to its DOS files.
#pragma once

#include <string>

// From now on a file the program asks to read and cannot open is named on standard error,
// once, with the full host path tried: "PROGRAM: cannot read PATH: REASON". The game itself
// reports nothing (a missing BIN\BG.PCX only leaves it without its picture); the runner and
// the window say why. Given `report`, it is told the path and the reason instead.
void dos_report_unreadable(const char* program,
                           void (*report)(const std::string& path, const char* reason) = nullptr);
