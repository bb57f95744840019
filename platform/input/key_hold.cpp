/*
 * Keys that come while holding is on wait in a list, and a poll at a later tick pushes them in the
 * order they came.
 */
#include "input/key_hold.h"

#include <vector>

#include "pc/keyboard.h"

namespace {

struct held_key {
    std::uint64_t tick;  // the tick during which it came
    std::uint8_t ascii;
    std::uint8_t scan;
};

bool holding = false;
std::vector<held_key> held;

}  // namespace

void key_hold_start() {
    holding = true;
}

void key_hold_enter(std::uint8_t ascii, std::uint8_t scan, std::uint64_t tick) {
    if (holding)
        held.push_back(held_key{tick, ascii, scan});
    else
        keyboard_push(ascii, scan);
}

void key_hold_poll(std::uint64_t now) {
    std::size_t kept = 0;
    for (const held_key& k : held) {
        // With held ticks 4 and 5 at `now` 5, the first is pushed and the second moves to slot 0.
        if (k.tick >= now)
            held[kept++] = k;
        else
            keyboard_push(k.ascii, k.scan);
    }
    held.resize(kept);
}
