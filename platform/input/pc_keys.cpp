/*
 * Translates between key names and DOS code pairs by searching one constant table in either
 * direction. A single printable character outside the table is accepted as a name too, but has no
 * way back: its scan code is 0, which no table entry has.
 */
#include "input/pc_keys.h"

#include "platform.h"

namespace {

// Compared here rather than by strcmp, so that the DOS probe links this file without a C
// library.
bool same_name(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    // Equal only if both strings ended together: "F1" against "F10" stops at 0 against '0' and
    // fails.
    return *a == *b;
}

struct named_key {
    const char* name;
    pc_key key;
};

constexpr named_key named_keys[] = {
    {"Enter", {char_enter, scan_enter}},
    {"Esc", {char_esc, scan_esc}},
    {"Space", {char_space, scan_space}},
    {"Up", {0, scan_up}},
    {"Down", {0, scan_down}},
    {"Left", {0, scan_left}},
    {"Right", {0, scan_right}},
    {"Backspace", {char_backspace, scan_backspace}},
    {"Tab", {char_tab, scan_tab}},
    {"Home", {0, scan_home}},
    {"End", {0, scan_end}},
    {"PgUp", {0, scan_page_up}},
    {"PgDn", {0, scan_page_down}},
    {"Ins", {0, scan_insert}},
    {"Del", {0, scan_delete}},
    {"F1", {0, scan_f1}},
    {"F2", {0, scan_f1 + 1}},
    {"F3", {0, scan_f1 + 2}},
    {"F4", {0, scan_f1 + 3}},
    {"F5", {0, scan_f1 + 4}},
    {"F6", {0, scan_f1 + 5}},
    {"F7", {0, scan_f1 + 6}},
    {"F8", {0, scan_f1 + 7}},
    {"F9", {0, scan_f1 + 8}},
    {"F10", {0, scan_f1 + 9}},
};

}  // namespace

bool pc_key_named(const char* name, pc_key& key) {
    for (const auto& k : named_keys) {
        if (same_name(name, k.name)) {
            key = k.key;
            return true;
        }
    }
    // An empty name fails the first test, so name[1] is never read past its terminator. "A" gives
    // {65, 0}.
    if (name[0] >= 32 && name[0] < 127 && name[1] == 0) {
        key = pc_key{static_cast<std::uint8_t>(name[0]), 0};
        return true;
    }
    return false;
}

const char* pc_key_name(pc_key key) {
    // Both codes must match, since the extended keys all share character code 0.
    for (const auto& k : named_keys)
        if (k.key.ascii == key.ascii && k.key.scan == key.scan) return k.name;
    return nullptr;
}
