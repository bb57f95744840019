/*
 * Queues key presses in a ring and hands them out one code at a time, holding an extended key's
 * scan code for the following read.
 */
#include "pc/keyboard.h"

#include "pc/observer.h"

namespace {

struct key_word {
    std::uint8_t ascii;
    std::uint8_t scan;
};

key_word buffer[keyboard_capacity];
int head = 0;
int used = 0;
bool scan_pending = false;
std::uint8_t pending_scan = 0;

}  // namespace

bool keyboard_push(std::uint8_t ascii, std::uint8_t scan) {
    if (used == keyboard_capacity) return false;
    // The first free slot lies `used` places past `head`, wrapping: head 13 and used 4 give slot
    // 2.
    buffer[(head + used) % keyboard_capacity] = key_word{ascii, scan};
    ++used;
    observe_key_entered(ascii, scan);
    return true;
}

bool keyboard_ready() {
    return scan_pending || used > 0;
}

std::uint8_t keyboard_read_code() {
    if (scan_pending) {
        scan_pending = false;
        return pending_scan;
    }
    const key_word k = buffer[head];
    head = (head + 1) % keyboard_capacity;
    --used;
    if (k.ascii == 0) {
        // The key has already left the ring, so this flag alone keeps keyboard_ready() true.
        scan_pending = true;
        pending_scan = k.scan;
    }
    return k.ascii;
}

void keyboard_clear() {
    head = used = 0;
    scan_pending = false;
}
