// The PC's keys by name, for the key scripts, the window and the page: one mapping from a key
// name ("Enter", "Up", "F5", or one printable character) to the codes DOS gives for it.
#pragma once

#include <cstdint>

struct pc_key {
    std::uint8_t ascii;  // 0 for an extended key
    std::uint8_t scan;
};

// The key a name stands for: a named key ("Enter" "Esc" "Space" "Up" "Down" "Left" "Right"
// "Backspace" "Tab" "Home" "End" "PgUp" "PgDn" "Ins" "Del" "F1".."F10"), or one printable
// character, a space included, which gives its character code alone; false for neither.
bool pc_key_named(const char* name, pc_key& key);

// The name of a named key with exactly these codes, or null.
const char* pc_key_name(pc_key key);
