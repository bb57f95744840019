// The moments of the emulated PC worth watching, reported to whatever watches them: the trace,
// the sound log, the step log, the video exporter and the session recorder attach here (a
// backend calls an instrument's attach function when asked for it, and nothing of it after), so
// that an instrument hears the same moments on every backend that reports them. Only platform
// code includes this.
#pragma once

#include <cstdint>

#include "pc/speaker_ports.h"

// What an instrument wants to hear of; a member left null is not called.
struct pc_observer {
    // A block copy of the whole screen into the frame memory (mode_13h_bytes) has just been made.
    void (*frame_copied)(const std::uint8_t* frame);
    // The speaker does `state` from the start of tick `tick` on (a tick handler's writes
    // belong to its own tick, however late it ran).
    void (*speaker_changed)(const speaker_state& state, std::uint64_t tick);
    // The backend's clock has moved from tick `from` to tick `to`; the screen as it stands is
    // the picture of the ticks in between.
    void (*clock_moved)(std::uint64_t from, std::uint64_t to);
    // A key went into the keyboard buffer.
    void (*key_entered)(std::uint8_t ascii, std::uint8_t scan);
    // The machine paused (true) or resumed (false).
    void (*paused)(bool paused);
    // The host's picture of the frame memory has just been sent to its display.
    void (*picture_shown)();
    // The program ended at tick `tick`; `within_tick`: it ended within that tick, so the screen
    // as it stands belongs to it too. Instruments finish their files here.
    void (*ended)(std::uint64_t tick, bool within_tick);
};

// Adds an instrument; they hear of each moment in the order they attached. The observer must
// outlive the program.
void observer_attach(const pc_observer* observer);

// ---- Reported by the PC core --------------------------------------------------------------

void observe_frame_copied(const std::uint8_t* frame);
void observe_speaker_changed(const speaker_state& state, std::uint64_t tick);
void observe_key_entered(std::uint8_t ascii, std::uint8_t scan);

// ---- Reported by the backends, which alone know of these -----------------------------------
// The clock's moves: the headless backend from its own clock; the window and the page through
// input/key_hold.cpp's poll, which they call at each look at their clock. The pause and the
// picture shown: the window alone (the page reports neither). The end: every hosted backend.

void observe_clock_moved(std::uint64_t from, std::uint64_t to);
// For a backend whose clock moves by itself (the window, the page): its clock read `now` ticks
// at a poll, and a move since the last reading, if any, is reported as above.
void observe_clock_read(std::uint64_t now);
void observe_paused(bool paused);
void observe_picture_shown();
void observe_ended(std::uint64_t tick, bool within_tick);
