/*
 * Turns button, d-pad and stick changes into key codes for one replaceable sink. The d-pad and the
 * stick each keep their own held flags, and a direction counts as held while either has it, so
 * `hold` sends a key only when the first of them presses. That press also arms the single repeat
 * timer, which `pad_repeat` must be called regularly to serve. Times passed in must come from one
 * clock, since they are compared with each other.
 */
#include "input/pad_keys.h"

#include "pc/keyboard.h"
#include "platform.h"

namespace {

struct key_code {
    std::uint8_t ascii;
    std::uint8_t scan;
};

// The DOS codes of the keys: an extended key gives 0, then its scan code.
constexpr key_code key_of[] = {
    {0, scan_up},              // up
    {0, scan_down},            // down
    {0, scan_left},            // left
    {0, scan_right},           // right
    {char_enter, scan_enter},  // a: Enter
    {char_enter, scan_enter},  // start: Enter
    {char_esc, scan_esc},      // b: Esc
    {char_esc, scan_esc},      // back: Esc
    {'y', scan_y},             // y
    {0, 0},                    // guide: no key
};

// The first four `pad_button` values are the directions, so `b < directions` tells them from the
// buttons.
constexpr int directions = 4;
constexpr int stick_press = 16384;
constexpr int stick_release = 8192;

void to_keyboard(std::uint8_t ascii, std::uint8_t scan) {
    keyboard_push(ascii, scan);
}

pad_key_sink key_sink = to_keyboard;
bool dpad_held[directions];
bool stick_held[directions];
int repeating = -1;  // the direction that repeats: the last one pressed, while it is held
std::uint64_t next_repeat = 0;

bool held(int d) {
    return dpad_held[d] || stick_held[d];
}

void push(int button) {
    // The button's value is the index, so `key_of` must keep the order of `pad_button`.
    key_sink(key_of[button].ascii, key_of[button].scan);
}

// Sets one source of direction d, with a key on the first source to press it.
void hold(bool (&source)[directions], int d, bool down, std::uint64_t now_ns) {
    const bool was = held(d);
    source[d] = down;
    if (!was && held(d)) {
        push(d);
        repeating = d;
        next_repeat = now_ns + pad_repeat_delay_ns;
    } else if (was && !held(d) && repeating == d) {
        repeating = -1;
    }
}

void stick_direction(int d, int toward, std::uint64_t now_ns) {
    if (!stick_held[d] && toward >= stick_press)
        hold(stick_held, d, true, now_ns);
    else if (stick_held[d] && toward < stick_release)
        hold(stick_held, d, false, now_ns);
}

// A jump from one side to the other within one call works either way round: if the new side is
// pressed first, it has already taken over `repeating` when the old side lets go.
void stick_axis(int minus, int plus, int value, std::uint64_t now_ns) {
    stick_direction(minus, -value, now_ns);
    stick_direction(plus, value, now_ns);
}

}  // namespace

bool pad_press(pad_button button, std::uint64_t now_ns) {
    const int b = static_cast<int>(button);
    if (button == pad_button::guide) return true;
    if (b < directions)
        hold(dpad_held, b, true, now_ns);
    else
        push(b);
    return false;
}

void pad_release(pad_button button, std::uint64_t now_ns) {
    const int b = static_cast<int>(button);
    if (b < directions) hold(dpad_held, b, false, now_ns);
}

void pad_stick(std::int16_t x, std::int16_t y, std::uint64_t now_ns) {
    stick_axis(static_cast<int>(pad_button::left), static_cast<int>(pad_button::right), x, now_ns);
    stick_axis(static_cast<int>(pad_button::up), static_cast<int>(pad_button::down), y, now_ns);
}

std::uint64_t pad_repeat(std::uint64_t now_ns) {
    if (repeating < 0) return UINT64_MAX;
    if (now_ns >= next_repeat) {
        push(repeating);
        // Less than a period late, the next repeat keeps the original beat: due at 500 ms and
        // polled at 510, it comes at about 592. Polled at 700, it restarts from now, at about 792.
        next_repeat = now_ns - next_repeat < pad_repeat_period_ns
                          ? next_repeat + pad_repeat_period_ns
                          : now_ns + pad_repeat_period_ns;
    }
    return next_repeat;
}

void pad_set_key_sink(pad_key_sink sink) {
    key_sink = sink ? sink : to_keyboard;
}

void pad_reset() {
    for (int d = 0; d < directions; ++d) dpad_held[d] = stick_held[d] = false;
    repeating = -1;
}
