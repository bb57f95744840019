// The machine's clock and its pause. The emulated PC's time stands still while it is paused
// (by the player, by the window going out of sight, or while the process is stopped), so on
// resuming it carries on from the same tick as if no time had passed: a PC was never stopped,
// and the game must never see a gap that one could not have had.
#pragma once

#include <cstdint>

// Why the machine is paused; it runs only when none holds.
enum pause_reason : unsigned {
    pause_by_player = 1,    // the Pause key or the controller's Guide button
    pause_by_focus = 2,     // the window lost the keyboard focus
    pause_by_minimise = 4,  // the window was minimised
    pause_by_stop = 8,      // Ctrl+Z in the terminal: the process is about to stop
};

// Starts the clock at zero and takes SIGTSTP and SIGCONT.
void pause_start();

// Nanoseconds since start on the monotonic clock, paused or not.
std::uint64_t pause_wall_ns();

// The machine's clock: nanoseconds since start less the time it was paused or could not run.
// After a SIGCONT the time since the program was last seen running no longer counts.
std::uint64_t pause_clock_ns();

// All the time taken out of the machine's clock so far.
std::uint64_t pause_excluded_ns();

bool pause_active();
unsigned pause_reasons();

// Sets or clears one reason; gives true when that paused or resumed the machine.
bool pause_set(pause_reason reason, bool on);

// SIGTSTP has come since the last call: the backend pauses, then stops the process for real.
bool pause_stop_asked();

// Stops the process until SIGCONT; returns at once when a SIGCONT has come since the SIGTSTP.
void pause_stop_now();
