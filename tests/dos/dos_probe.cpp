// The game's test build on DOS: keys come from PROBE.TXT in the current directory instead of
// the keyboard, and what the machine shows goes to files beside it:
//   FONT.BIN     the ROM font the game draws with
//   TIME.TXT     the clock at start, in seconds since 1970
//   VECTOR.TXT   the real vector 1Ch found at start, segment:offset in hexadecimal
//   WAITn.RAW    the frame memory each time the game waits for a key with none to read
//   STOP.RAW     the frame memory at the script's stop
//   STEPS.TXT    at the stop: "STEPS TICKS LATE STOP OVERRUNS": the game steps since the last
//                wait for a key, the ticks from the first of them to the stop, how many of them
//                did not start on the tick after the one before, the tick of the stop, and the
//                overruns of the whole run: the game steps, and the work after a key handed over
//                at a wait (the next menu, a new game's field), still running when the next tick
//                came. The step after an overrun starts late, yet on the next tick's count, so
//                only this count sees it; and a game whose first step comes a tick late takes
//                every later key a step earlier than the runner does.
//
// PROBE.TXT has one line per event, the headless runner's key script in numbers:
//   time S         first line only: DOS's clock reads S seconds since 1970 throughout
//   w CODE...      at the next wait for a key with none to read
//   +N CODE...     N ticks after the previous line took effect
//   +N s           N ticks after the previous line: write STOP.RAW and end
// An extended key is two codes, 0 and its scan code. Keys given at a wait are handed over at
// the next tick, and that tick counts as the moment they took effect, so the screen work that
// follows has a whole tick before the next one, as under the runner's virtual clock.
#include "dos_probe.h"

#include "dos/dos_int.h"
#include "platform.h"

extern "C" std::uint16_t dos_old_tick_vector[2];  // the real vector 1Ch found at start

namespace {

struct probe_line {
    bool at_wait;
    bool stop;
    std::uint16_t after;
    std::uint8_t codes[8];
    std::uint8_t count;
};

probe_line lines[128];
int line_count = 0;
int next_line = 0;
std::uint16_t last_effect = 0;

bool clock_set = false;
std::int32_t clock_seconds = 0;

std::uint8_t queue[32];
int queue_head = 0;
int queue_tail = 0;
int waits = 0;

// The game steps since the last wait for a key, and how they kept to the ticks.
std::uint16_t steps = 0;
std::uint16_t first_step_tick = 0;
std::uint16_t last_step_tick = 0;
std::uint16_t late_steps = 0;
std::uint16_t overruns = 0;
bool work_running = false;  // a step, or the work after a key handed over at a wait
bool work_is_step = false;
std::uint16_t work_tick = 0;  // the tick it began in

void begin_work(std::uint16_t ticks, bool step) {
    work_running = true;
    work_is_step = step;
    work_tick = ticks;
}

// The running work ends: at the frame loop's next reading of the clock, the next step, a wait
// for a key or the stop. A menu drawn after a key may take as long as it likes: the next wait's
// keys come at the tick after it is done.
void end_work(std::uint16_t ticks, bool at_wait) {
    if (work_running && ticks != work_tick && (work_is_step || !at_wait)) ++overruns;
    work_running = false;
}

std::uint16_t data_segment() {
    std::uint16_t ds;
    asm volatile("movw %%ds, %w0" : "=r"(ds));
    return ds;
}

// Writes `count` bytes of a far block to a new file, through a near buffer.
void write_file(const char* name, far_cptr block, std::uint16_t count) {
    crt_file* f = crt_fopen(name, "wb");
    if (!f) return;
    std::uint8_t chunk[512];
    for (std::uint16_t done = 0; done < count;) {
        const std::uint16_t n = count - done < 512 ? count - done : 512;
        far_copy(far_ptr(data_segment(), near_offset(chunk)),
                 far_cptr(block.seg, static_cast<std::uint16_t>(block.off + done)), n);
        crt_fwrite(chunk, 1, n, f);
        done = static_cast<std::uint16_t>(done + n);
    }
    crt_fclose(f);
}

std::uint16_t number(const char*& p) {
    std::uint16_t v = 0;
    while (*p >= '0' && *p <= '9') v = static_cast<std::uint16_t>(v * 10 + (*p++ - '0'));
    return v;
}

void parse(const char* p) {
    if (p[0] == 't' && p[1] == 'i' && p[2] == 'm' && p[3] == 'e' && p[4] == ' ') {
        p += 5;
        clock_set = true;
        while (*p >= '0' && *p <= '9') clock_seconds = clock_seconds * 10 + (*p++ - '0');
        while (*p && *p != '\n') ++p;
    }
    while (*p && line_count < 128) {
        probe_line& line = lines[line_count];
        line = probe_line{};
        while (*p == ' ' || *p == '\r' || *p == '\n') ++p;
        if (!*p) break;
        if (*p == 'w') {
            line.at_wait = true;
            ++p;
        } else if (*p == '+') {
            ++p;
            line.after = number(p);
        }
        for (;;) {
            while (*p == ' ') ++p;
            if (*p == 's') {
                line.stop = true;
                ++p;
            } else if (*p >= '0' && *p <= '9') {
                if (line.count < 8) line.codes[line.count++] = static_cast<std::uint8_t>(number(p));
            } else {
                break;
            }
        }
        while (*p && *p != '\n') ++p;
        ++line_count;
    }
}

void apply(const probe_line& line, std::uint16_t ticks) {
    for (int i = 0; i < line.count; ++i) {
        queue[queue_tail] = line.codes[i];
        queue_tail = (queue_tail + 1) % 32;
    }
    last_effect = ticks;
    ++next_line;
}

void write_steps(std::uint16_t ticks) {
    char line[48];
    const int length = crt_snprintf(line, sizeof line, "%d %d %d %d %d\n", steps,
                                    static_cast<std::uint16_t>(ticks - first_step_tick), late_steps,
                                    ticks, overruns);
    if (crt_file* f = crt_fopen("STEPS.TXT", "wb")) {
        crt_fwrite(line, 1, static_cast<std::size_t>(length), f);
        crt_fclose(f);
    }
}

void stop(std::uint16_t ticks) {
    end_work(ticks, false);
    write_steps(ticks);
    write_file("STOP.RAW", bios_frame_memory(), 64000);
    bios_set_video_mode(video_mode_text);
    crt_exit(0);
}

}  // namespace

void probe_start() {
    write_file("FONT.BIN", bios_font_table(), 1024);
    static char text[4096];
    const std::int16_t fd = dos_open_read("PROBE.TXT");
    if (fd >= 0) {
        const std::int16_t n = dos_read(fd, text, sizeof text - 1);
        dos_close(fd);
        text[n > 0 ? n : 0] = '\0';
        parse(text);
    }
    char line[16];
    int length = crt_snprintf(line, sizeof line, "%ld\n", static_cast<long>(crt_time()));
    if (crt_file* f = crt_fopen("TIME.TXT", "wb")) {
        crt_fwrite(line, 1, static_cast<std::size_t>(length), f);
        crt_fclose(f);
    }
    length =
        crt_snprintf(line, sizeof line, "%x:%x\n", dos_old_tick_vector[1], dos_old_tick_vector[0]);
    if (crt_file* f = crt_fopen("VECTOR.TXT", "wb")) {
        crt_fwrite(line, 1, static_cast<std::size_t>(length), f);
        crt_fclose(f);
    }
}

void probe_poll(std::uint16_t ticks) {
    while (next_line < line_count) {
        const probe_line& line = lines[next_line];
        if (line.at_wait || static_cast<std::uint16_t>(ticks - last_effect) < line.after) break;
        if (line.stop) stop(ticks);
        apply(line, ticks);
    }
}

bool probe_wait_for_key(std::uint16_t ticks) {
    end_work(ticks, true);
    steps = 0;
    late_steps = 0;
    char name[16];
    crt_snprintf(name, sizeof name, "WAIT%d.RAW", waits++);
    write_file(name, bios_frame_memory(), 64000);
    if (next_line >= line_count || !lines[next_line].at_wait) return false;
    // Handed over on a tick's edge: see the top of the file. The edge is the one after the
    // frame is written, which on a slow machine takes a good part of a tick, or more.
    std::uint16_t written;
    asm volatile("movw dos_ticks_counted, %w0" : "=r"(written) : : "memory");
    for (;;) {
        std::uint16_t now;
        asm volatile("cli\n\tmovw dos_ticks_counted, %w0" : "=r"(now) : : "memory");
        if (now != written) {
            asm volatile("sti" ::: "memory");
            apply(lines[next_line], now);
            begin_work(now, false);
            return true;
        }
        asm volatile("sti\n\thlt" ::: "memory");
    }
}

bool probe_key_ready() {
    return queue_head != queue_tail;
}

std::uint8_t probe_read_key() {
    const std::uint8_t code = queue[queue_head];
    queue_head = (queue_head + 1) % 32;
    return code;
}

void probe_step(std::uint16_t ticks) {
    end_work(ticks, false);
    begin_work(ticks, true);
    if (steps == 0)
        first_step_tick = ticks;
    else if (ticks != static_cast<std::uint16_t>(last_step_tick + 1))
        ++late_steps;
    last_step_tick = ticks;
    ++steps;
}

void probe_tick_read(std::uint16_t ticks) {
    end_work(ticks, false);
}

bool probe_clock(std::int32_t& seconds) {
    seconds = clock_seconds;
    return clock_set;
}
