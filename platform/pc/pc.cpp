// The PC as the programs see it: frame memory, font, BIOS tick count, interrupt vectors,
// keyboard and speaker ports. Time comes from the backend's clock; the user tick handler runs
// here, at the services that poll or wait, once for every tick that has passed.
#include <array>
#include <cstdlib>
#include <cstring>

#include "common/font.h"
#include "common/tick_poll.h"
#include "pc/backend.h"
#include "pc/keyboard.h"
#include "pc/observer.h"
#include "pc/speaker_ports.h"
#include "pc/tick_clock.h"
#include "platform.h"

bool pc_alloc_refused = false;

namespace {

std::uint8_t frame_memory[65536];
std::uint8_t video_mode = video_mode_text;

std::uint32_t start_count = 0;
std::uint64_t delivered = 0;
bool in_tick_handler = false;
bool break_pending = false;
const std::uint8_t* font_table = rom_font_8x8;

tick_poll tick_reading;

void bios_user_tick() {}  // the BIOS's own handler on vector 1Ch does nothing

[[noreturn]] void bios_ctrl_break() {
    crt_exit(0);
}

// The vector table as the program finds it: the BIOS's and DOS's own handlers in the two
// vectors the programs use.
constexpr std::array<interrupt_handler, 256> initial_vectors() {
    std::array<interrupt_handler, 256> v{};
    v[vector_user_tick] = bios_user_tick;
    v[vector_ctrl_break] = bios_ctrl_break;
    return v;
}

std::array<interrupt_handler, 256> vectors = initial_vectors();

// dos/dos.cpp keeps its own of this loop: there the ticks are a 16-bit count an interrupt stub
// bumps (compared with != across its wrap), here a 64-bit reading of the backend's clock.
void deliver_ticks() {
    if (in_tick_handler) return;
    const std::uint64_t now = backend_clock_ticks();
    while (delivered < now) {
        ++delivered;
        in_tick_handler = true;
        vectors[vector_user_tick]();
        in_tick_handler = false;
    }
}

// Every service that polls or waits passes here: input is taken in, a pending request to end
// is answered and the tick handlers that are due run.
void service_boundary() {
    backend_poll();
    if (break_pending && !in_tick_handler) {
        break_pending = false;
        vectors[vector_ctrl_break]();
    }
    deliver_ticks();
}

std::uint16_t current_tick_word() {
    return static_cast<std::uint16_t>(pc_bios_count() & 0xFFFF);
}

}  // namespace

void pc_set_start_time_of_day(std::uint64_t ns) {
    start_count = static_cast<std::uint32_t>(ticks_at(ns) % bios_ticks_per_day);
}

void pc_set_start_seconds(std::int64_t seconds) {
    pc_set_start_time_of_day(static_cast<std::uint64_t>(((seconds % 86400) + 86400) % 86400) *
                             ns_per_s);
}

std::uint32_t pc_bios_count() {
    return static_cast<std::uint32_t>((start_count + backend_clock_ticks()) % bios_ticks_per_day);
}

std::uint64_t pc_ticks_delivered() {
    return delivered;
}
bool pc_in_tick_handler() {
    return in_tick_handler;
}
void pc_request_break() {
    break_pending = true;
}
std::uint8_t pc_video_mode() {
    return video_mode;
}

bool pc_user_tick_vector_restored() {
    return vectors[vector_user_tick] == bios_user_tick;
}

// ---- Video ------------------------------------------------------------------------------

void bios_set_video_mode(std::uint8_t mode) {
    video_mode = mode;
    if (mode == video_mode_13h) std::memset(frame_memory, 0, sizeof frame_memory);
    backend_video_mode_set(mode);
}

far_ptr bios_frame_memory() {
    return frame_memory;
}

far_cptr bios_font_table() {
    return font_table;
}

void pc_set_font(const std::uint8_t* glyphs) {
    font_table = glyphs ? glyphs : rom_font_8x8;
}

void far_copy(far_ptr dst, far_cptr src, std::uint16_t count) {
    std::memmove(dst, src, count);
    if (dst == frame_memory && count >= mode_13h_bytes) observe_frame_copied(frame_memory);
}

// ---- Timer --------------------------------------------------------------------------------

std::uint16_t bios_tick_word() {
    service_boundary();
    std::uint16_t word = current_tick_word();
    if (tick_poll_waits(tick_reading, word)) {
        backend_wait(backend_clock_ticks() + 1, false);  // sleeps until the tick comes
        service_boundary();
        word = current_tick_word();
    }
    return tick_poll_seen(tick_reading, word);
}

void port_out(std::uint16_t port, std::uint8_t value) {
    if (!speaker_port_out(port, value)) return;
    const speaker_state state = speaker_current();
    backend_speaker_changed(state);
    // A tick handler's writes belong to its own tick, however late it ran.
    observe_speaker_changed(state, in_tick_handler ? delivered : backend_clock_ticks());
}

std::uint8_t port_in(std::uint16_t port) {
    return speaker_port_in(port);
}

// ---- DOS: vectors, keys, memory -------------------------------------------------------------

interrupt_handler dos_get_vect(std::uint8_t vector) {
    return vectors[vector];
}

void dos_set_vect(std::uint8_t vector, interrupt_handler handler) {
    // The ticks that passed before the change belonged to the handler that held the vector then;
    // they are its, not the new one's, even where nothing has polled since to deliver them.
    if (vector == vector_user_tick && !in_tick_handler) delivered = backend_clock_ticks();
    vectors[vector] = handler;
}

std::uint8_t dos_key_waiting() {
    service_boundary();
    return keyboard_ready() ? 0xFF : 0;
}

std::uint8_t dos_read_key() {
    for (;;) {
        service_boundary();
        if (keyboard_ready()) return keyboard_read_code();
        backend_wait(backend_clock_ticks() + 1, true);
    }
}

far_ptr dos_alloc(std::uint16_t bytes) {
    if (pc_alloc_refused) return nullptr;
    return static_cast<far_ptr>(std::malloc(bytes));
}

void dos_free(far_ptr block) {
    std::free(block);
}

// ---- C runtime pieces that need the machine ---------------------------------------------------

std::int32_t crt_time() {
    return static_cast<std::int32_t>(backend_time_seconds());
}

void crt_exit(int status) {
    backend_exit(status);
}
