// A game controller as the keyboard: its buttons and directions give the keys a player would
// press, with exactly the keyboard's codes, and a held direction repeats at the keyboard's
// typematic pace. Shared by every backend that reads a controller, so a pad plays the same
// everywhere; the backend only says what changed and when (nanoseconds on its clock).
#pragma once

#include <cstdint>

enum class pad_button : std::uint8_t {
    up,
    down,
    left,
    right,
    a,      // Enter
    start,  // Enter
    b,      // Esc
    back,   // Esc
    y,      // the letter y, so "PLAY AGAIN? (Y/N)" reads as the pad's labels
    guide,  // pauses and resumes the machine; no key
};

// The PC keyboard's default typematic: the first repeat half a second after the press, then
// 10.9 a second.
constexpr std::uint64_t pad_repeat_delay_ns = 500000000;
constexpr std::uint64_t pad_repeat_period_ns = 91743119;

// A button or d-pad direction went down or up. Gives true for a press of Guide, which is the
// backend's to act on (pause); every other press puts its key in the keyboard buffer.
bool pad_press(pad_button button, std::uint64_t now_ns);
void pad_release(pad_button button, std::uint64_t now_ns);

// The left stick, each axis from -32768 (left, up) to 32767: past half-way it holds that
// direction, and lets go only once back within a quarter, so a shaky thumb is one press.
void pad_stick(std::int16_t x, std::int16_t y, std::uint64_t now_ns);

// Puts in the typematic repeat of the held direction if one is due, and gives the moment the
// next one is due (UINT64_MAX when none is held), for the backend's wait. After a long gap it
// repeats once, not once for every period missed.
std::uint64_t pad_repeat(std::uint64_t now_ns);

// Lets go of everything held, without keys: the controller went away.
void pad_reset();

// Where the controller's keys go: the keyboard buffer, unless the backend takes them the way
// it takes the keyboard's (to record them, say).
using pad_key_sink = void (*)(std::uint8_t ascii, std::uint8_t scan);
void pad_set_key_sink(pad_key_sink sink);
