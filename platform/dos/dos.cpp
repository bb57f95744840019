// The interface on a real PC under DOS: BIOS video, the frame memory, the ROM font, the timer
// and speaker ports, the DOS vector, key and memory services, and the clock.
//
// The user tick handler runs on the main line, as on the hosted backends: the real vector 1Ch
// holds a stub that only counts ticks and chains on, and the services that poll or wait run
// the handler once for every counted tick. Running it inside the interrupt had two faults:
// a tick between the two count bytes written to port 42h mis-latched the timer's count, and a
// tick between stop_music's silencing and the vector's restore switched the speaker back on
// after the program had ended.
#include <cstdint>

#include "common/tick_poll.h"
#include "dos/dos_int.h"
#include "platform.h"

// The test build's hooks (tests/dos/dos_probe.h, on that build's include path alone); the
// game's build has none of them.
#if defined(ZANTOR_DOS_PROBE)
#include "dos_probe.h"
#else
inline void probe_start() {}
inline void probe_poll(std::uint16_t) {}
inline bool probe_wait_for_key(std::uint16_t) {
    return false;
}
inline bool probe_key_ready() {
    return false;
}
inline std::uint8_t probe_read_key() {
    return 0;
}
inline void probe_step(std::uint16_t) {}
inline void probe_tick_read(std::uint16_t) {}
inline bool probe_clock(std::int32_t&) {
    return false;
}
#endif

extern "C" {
// Kept by the stubs in start.S, read here.
extern volatile std::uint16_t dos_ticks_counted;
extern volatile std::uint8_t dos_break_requested;
extern std::uint16_t dos_old_tick_vector[2];
void dos_tick_stub();
void dos_break_stub();
}

namespace {

std::uint16_t old_break_vector[2];
bool stubs_installed = false;

std::uint16_t delivered = 0;
bool in_tick_handler = false;

tick_poll tick_reading;

// The chain past the program's handlers is the real vector's; the stub has already taken it.
void bios_user_tick() {}

[[noreturn]] void dos_ctrl_break() {
    crt_exit(0);
}

interrupt_handler user_tick_handler = bios_user_tick;
interrupt_handler ctrl_break_handler = dos_ctrl_break;

void get_real_vector(std::uint8_t vector, std::uint16_t out[2]) {
    std::uint32_t bx = 0;
    std::uint16_t es = 0;
    asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %w1\n\tpopw %%es"
                 : "+b"(bx), "=r"(es)
                 : "a"(0x3500u | vector)
                 : "memory", "cc");
    out[0] = static_cast<std::uint16_t>(bx);
    out[1] = es;
}

// DS:DX is the handler; DS is the program's segment, which is also its code segment.
void set_real_vector(std::uint8_t vector, std::uint16_t segment, std::uint16_t offset) {
    asm volatile("pushw %%ds\n\tmovw %w1, %%ds\n\tint $0x21\n\tpopw %%ds"
                 :
                 : "a"(0x2500u | vector), "r"(segment), "d"(static_cast<std::uint32_t>(offset))
                 : "memory", "cc");
}

std::uint16_t code_segment() {
    std::uint16_t cs;
    asm volatile("movw %%cs, %w0" : "=r"(cs));
    return cs;
}

void install_stubs() {
    get_real_vector(vector_user_tick, dos_old_tick_vector);
    get_real_vector(vector_ctrl_break, old_break_vector);
    const std::uint16_t cs = code_segment();
    set_real_vector(vector_user_tick, cs,
                    near_offset(reinterpret_cast<const void*>(dos_tick_stub)));
    set_real_vector(vector_ctrl_break, cs,
                    near_offset(reinterpret_cast<const void*>(dos_break_stub)));
    stubs_installed = true;
}

void deliver_ticks() {
    if (in_tick_handler) return;
    while (delivered != dos_ticks_counted) {
        ++delivered;
        in_tick_handler = true;
        user_tick_handler();
        in_tick_handler = false;
    }
}

// Every service that polls or waits passes here: a pending request to end is answered and the
// tick handlers that are due run.
void service_boundary() {
    probe_poll(dos_ticks_counted);
    if (dos_break_requested && !in_tick_handler) {
        dos_break_requested = 0;
        ctrl_break_handler();
    }
    deliver_ticks();
}

// Halts until the stub counts a tick past `seen`. Interrupts stay off between the test and the
// halt (STI takes effect after the next instruction), so no tick can slip in between.
void wait_for_tick_after(std::uint16_t seen) {
    for (;;) {
        asm volatile("cli" ::: "memory");
        if (dos_ticks_counted != seen) break;
        asm volatile("sti\n\thlt" ::: "memory");
    }
    asm volatile("sti" ::: "memory");
}

// Halts until the next interrupt, a key's or a tick's, unless a tick came after `seen`.
void halt_unless_tick_after(std::uint16_t seen) {
    asm volatile("cli" ::: "memory");
    if (dos_ticks_counted == seen) asm volatile("sti\n\thlt" ::: "memory");
    asm volatile("sti" ::: "memory");
}

// One 16-bit read, so that a tick carrying into the high byte cannot tear it.
std::uint16_t current_tick_word() {
    std::uint16_t word;
    asm volatile("movw %w1, %%gs\n\tmovw %%gs:0x006C, %w0" : "=r"(word) : "r"(0x0040u) : "memory");
    return word;
}

bool key_waiting_raw() {
    dos_regs r;
    r.ax = 0x0B00;
    return (dos_call(r).ax & 0xFF) != 0;
}

}  // namespace

void platform_start(int, char**) {
    install_stubs();
    probe_start();
}

// The real vectors go back before the program ends, whichever way it ends.
void dos_restore_vectors() {
    if (!stubs_installed) return;
    set_real_vector(vector_user_tick, dos_old_tick_vector[1], dos_old_tick_vector[0]);
    set_real_vector(vector_ctrl_break, old_break_vector[1], old_break_vector[0]);
    stubs_installed = false;
}

// ---- Video ------------------------------------------------------------------------------

// Some video BIOSes do not keep BP across a mode set, so it is saved around the call.
void bios_set_video_mode(std::uint8_t mode) {
    std::uint32_t ax = mode;
    asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
                 : "+a"(ax)
                 :
                 : "memory", "cc", "ebx", "ecx", "edx", "esi", "edi");
}

far_ptr bios_frame_memory() {
    return far_ptr(0xA000, 0);
}

far_cptr bios_font_table() {
    return far_cptr(0xF000, 0xFA6E);
}

// ---- Timer and speaker ----------------------------------------------------------------------

std::uint16_t bios_tick_word() {
    probe_tick_read(dos_ticks_counted);
    service_boundary();
    std::uint16_t word = current_tick_word();
    if (tick_poll_waits(tick_reading, word)) {
        wait_for_tick_after(delivered);  // halts until the tick comes
        service_boundary();
        word = current_tick_word();
    }
    return tick_poll_seen(tick_reading, word);
}

void port_out(std::uint16_t port, std::uint8_t value) {
    asm volatile("outb %b0, %w1" : : "a"(value), "d"(port));
}

std::uint8_t port_in(std::uint16_t port) {
    std::uint8_t value;
    asm volatile("inb %w1, %b0" : "=a"(value) : "d"(port));
    return value;
}

// ---- DOS: vectors, keys, memory -------------------------------------------------------------

interrupt_handler dos_get_vect(std::uint8_t vector) {
    if (vector == vector_user_tick) return user_tick_handler;
    if (vector == vector_ctrl_break) return ctrl_break_handler;
    return nullptr;
}

void dos_set_vect(std::uint8_t vector, interrupt_handler handler) {
    if (vector == vector_user_tick) {
        // The ticks counted before the change belonged to the handler that held the vector.
        if (!in_tick_handler) delivered = dos_ticks_counted;
        user_tick_handler = handler;
    } else if (vector == vector_ctrl_break) {
        ctrl_break_handler = handler;
    }
}

// The frame loop tests for a key once at the start of every game step, and nothing else does.
std::uint8_t dos_key_waiting() {
    probe_step(dos_ticks_counted);
    service_boundary();
    return probe_key_ready() || key_waiting_raw() ? 0xFF : 0;
}

// Function 0Bh tests for a key without waiting, so the handler keeps its ticks while the
// program waits here; between tests the processor halts until the next interrupt.
std::uint8_t dos_read_key() {
    bool found_none = false;
    for (;;) {
        service_boundary();
        const std::uint16_t seen = delivered;
        if (probe_key_ready()) return probe_read_key();
        if (key_waiting_raw()) {
            dos_regs r;
            r.ax = 0x0700;
            return static_cast<std::uint8_t>(dos_call(r).ax & 0xFF);
        }
        if (!found_none) {
            found_none = true;
            if (probe_wait_for_key(seen)) continue;
        }
        halt_unless_tick_after(seen);
    }
}

far_ptr dos_alloc(std::uint16_t bytes) {
    dos_regs r;
    r.ax = 0x4800;
    r.bx = static_cast<std::uint16_t>((bytes + 15u) / 16u);
    const dos_regs out = dos_call(r);
    if (out.carry) return nullptr;
    return far_ptr(out.ax, 0);
}

void dos_free(far_ptr block) {
    asm volatile("pushw %%es\n\tmovw %w1, %%es\n\tint $0x21\n\tpopw %%es"
                 :
                 : "a"(0x4900u), "r"(block.seg)
                 : "memory", "cc");
}

// ---- Clock ----------------------------------------------------------------------------------

namespace {

// Days from 1 January 1970 to the given date of the proleptic Gregorian calendar.
std::int32_t days_since_1970(std::int32_t year, std::int32_t month, std::int32_t day) {
    year -= month <= 2 ? 1 : 0;
    const std::int32_t era = year / 400;
    const std::int32_t year_of_era = year - era * 400;
    const std::int32_t shifted_month = month > 2 ? month - 3 : month + 9;
    const std::int32_t day_of_year = (153 * shifted_month + 2) / 5 + day - 1;
    const std::int32_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

}  // namespace

// DOS's date and time, taken as UTC. The date is read again after the time, so that a
// midnight between the two readings cannot pair a new time with the old date.
std::int32_t crt_time() {
    std::int32_t scripted;
    if (probe_clock(scripted)) return scripted;
    dos_regs date;
    dos_regs time;
    dos_regs again;
    do {
        dos_regs r;
        r.ax = 0x2A00;
        date = dos_call(r);
        r.ax = 0x2C00;
        time = dos_call(r);
        r.ax = 0x2A00;
        again = dos_call(r);
    } while (again.dx != date.dx || again.cx != date.cx);
    const std::int32_t days = days_since_1970(date.cx, date.dx >> 8, date.dx & 0xFF);
    return days * 86400 + (time.cx >> 8) * 3600 + (time.cx & 0xFF) * 60 + (time.dx >> 8);
}
