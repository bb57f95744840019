// Keys that enter the keyboard buffer only at the start of a tick. The runner puts a key due at
// tick T into the buffer at its first poll at T, before that tick's step looks for keys; a
// window or a page gets keys at any moment of a tick, even after its step has looked. While a
// session is recorded, a key that comes during tick T is held and goes in at the first poll of
// a later tick, which is then the tick the recording gives it: the runner does the same there.
#pragma once

#include <cstdint>

// Holds keys from now on.
void key_hold_start();

// A key from the player that came at tick `tick`: held while holding, else straight into the
// keyboard buffer.
void key_hold_enter(std::uint8_t ascii, std::uint8_t scan, std::uint64_t tick);

// At each poll of the window or the page, at tick `now`: the held keys that came before `now`
// go in (after the backend has reported its clock's move, pc/observer.h).
void key_hold_poll(std::uint64_t now);
