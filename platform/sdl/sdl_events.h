// The window's events, signals and the machine's pause.
#pragma once

#include <SDL.h>

// Takes Ctrl+C, SIGTERM and SIGHUP, which end the program in order.
void sdl_events_start();

// A signal has come that the next poll answers.
bool sdl_signal_seen();

// The program is ending: a signal from now on ends it at once, as it would have by default, in
// case the end is held up by what it waits for (the display).
void sdl_events_ending();

void sdl_handle_event(const SDL_Event& e);

// Whether polls leave the system's message queue alone and take only the events SDL holds: a
// wait that ended at its deadline with no message queued knows there is none till the next
// wait looks again (each look is a round trip to the server under Wine).
void sdl_events_set_quiet(bool quiet);

// A wait has ended, and what it found of the display: nothing known (it did not look), nothing
// to read, or something to read.
enum class display_news { unknown, quiet, said };
void sdl_events_woke(display_news news);

// At a poll, the first after a wait (or a millisecond after the last look): the events and signals
// that came, the picture brought up to date, and while the machine is paused, the wait until it
// resumes or is asked to end.
void sdl_events_take();
