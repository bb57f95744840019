/*
 * Puts the text, then any detail, on standard error, ignoring the weight.
 */
#include "host/player_message.h"

#include <cstdio>

void player_message(message_weight, const std::string& text, const std::string& detail) {
    std::fprintf(stderr, "zantor: %s\n", text.c_str());
    if (!detail.empty()) std::fprintf(stderr, "%s\n", detail.c_str());
}
