// What the PC core asks of the backend that hosts it (the headless runner, the window or the
// page), and what it offers the backend in return. What is only watched, not answered, goes to
// the instruments through pc/observer.h instead. Only platform code includes this.
#pragma once

#include <cstdint>

#include "pc/speaker_ports.h"

// ---- Provided by each backend ---------------------------------------------------------

// Whole ticks elapsed since start on the backend's clock: floor(elapsed * 1193182 / 65536 s).
std::uint64_t backend_clock_ticks();

// Takes in whatever input is pending: keys for the keyboard buffer, requests to quit.
void backend_poll();

// Blocks until the clock reaches `tick` or input arrives. `for_key` says the program is
// waiting in a key read with the buffer empty.
void backend_wait(std::uint64_t tick, bool for_key);

void backend_video_mode_set(std::uint8_t mode);

// Something that may sound has been written (port 61h, or a complete count on 42h).
void backend_speaker_changed(const speaker_state& state);

// Seconds since 1970 at the moment of asking.
std::int64_t backend_time_seconds();

[[noreturn]] void backend_exit(int status);

// ---- Offered by the PC core -----------------------------------------------------------

// The time of day at start, as nanoseconds since midnight; the BIOS count is the ticks of it
// plus the ticks elapsed, modulo a day.
void pc_set_start_time_of_day(std::uint64_t ns);
// The same for a clock that reads `seconds` since 1970 at start (the runner's --time, the
// window's ZANTOR_TIME, the page's ?time=): counted from the midnight of that day, so every
// backend makes the same tick word for the same time.
void pc_set_start_seconds(std::int64_t seconds);
std::uint32_t pc_bios_count();

// Ticks whose handlers have run; while a handler runs, the number of its own tick.
std::uint64_t pc_ticks_delivered();
bool pc_in_tick_handler();

// The user asked the program to end; answered at the next service that polls or waits.
void pc_request_break();

std::uint8_t pc_video_mode();

// The 8 x 8 font the BIOS offers (128 glyphs, 8 bytes each), in place of our own; null puts
// ours back. The glyphs must outlive the program.
void pc_set_font(const std::uint8_t* glyphs);
bool pc_user_tick_vector_restored();

// When set, every memory allocation fails.
extern bool pc_alloc_refused;
