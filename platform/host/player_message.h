// What the window game tells its player about its start and its files.
#pragma once

#include <string>

enum class message_weight {
    note,          // the game plays on as it should: a settings file ignored, a screenshot
    spoils_start,  // the game plays on, but not as it should: its picture is missing
    stops_start,   // the game ends before it starts: an unknown argument, no window
};

// "zantor: TEXT" on standard error, then DETAIL's lines, if any. On Windows the line also goes
// to the game's log, and what spoils or stops the start is shown in a message box, with
// DETAIL, when no console shows standard error (started from the desktop, as most are).
void player_message(message_weight weight, const std::string& text, const std::string& detail = "");
