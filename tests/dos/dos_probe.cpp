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
// PROBE.TXT is a key script of the headless runner's (docs/development.md), one event a line,
// '#' starting a comment:
//   time S         first only: DOS's clock reads S seconds since 1970 throughout
//   wait KEY...    at the next wait for a key with none to read
//   +N KEY...      N ticks after the previous line took effect
//   TICK KEY...    at that tick since the program started
// KEY: a key's name or one character (input/pc_keys.h), code:N or ext:N, given to the game as
// DOS's key read gives it: a character as its code, an extended key as 0 and its scan code. A
// stall needs the runner's virtual clock: a line the probe cannot follow is written to
// ERROR.TXT and the program ends with status 3. STOP.TXT, where there is one, holds N: N ticks
// after the script's last line took effect, STOP.RAW is written and the program ends (the
// runner's --ticks for the same game counts them from its start).
// Keys given at a wait are handed over at the next tick, and that tick counts as the moment
// they took effect, so the screen work that follows has a whole tick before the next one, as
// under the runner's virtual clock.
#include "dos_probe.h"

#include "dos/dos_int.h"
#include "input/pc_keys.h"
#include "platform.h"

extern "C" std::uint16_t dos_old_tick_vector[2];  // the real vector 1Ch found at start
extern volatile std::uint16_t dos_ticks_counted;  // the ticks the stub has counted

namespace {

struct probe_line {
    bool at_wait;
    bool at_tick;  // `after` is the tick since start, not the distance from the line before
    bool stop;
    std::uint16_t after;
    std::uint8_t codes[16];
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

// Says which line of PROBE.TXT the probe cannot follow, and ends.
[[noreturn]] void refuse(int line_number, const char* why) {
    char text[64];
    const int length = crt_snprintf(text, sizeof text, "PROBE.TXT line %d: %s\n", line_number, why);
    if (crt_file* f = crt_fopen("ERROR.TXT", "wb")) {
        crt_fwrite(text, 1, static_cast<std::size_t>(length), f);
        crt_fclose(f);
    }
    bios_set_video_mode(video_mode_text);
    crt_exit(3);
}

bool starts_with(const char* word, const char* start) {
    while (*start)
        if (*word++ != *start++) return false;
    return true;
}

// One KEY word as the codes the key read gives for it.
bool take_key(const char* word, probe_line& line) {
    pc_key key{};
    if (starts_with(word, "code:") || starts_with(word, "ext:")) {
        const bool extended = word[0] == 'e';
        const char* digits = word + (extended ? 4 : 5);
        if (*digits < '0' || *digits > '9') return false;
        const std::uint16_t n = number(digits);
        if (*digits || n > 255) return false;
        const auto code = static_cast<std::uint8_t>(n);
        key = extended ? pc_key{0, code} : pc_key{code, 0};
    } else if (!pc_key_named(word, key)) {
        return false;
    }
    if (line.count + 2 > static_cast<int>(sizeof line.codes)) return false;
    if (key.ascii == 0) line.codes[line.count++] = 0;
    line.codes[line.count++] = key.ascii == 0 ? key.scan : key.ascii;
    return true;
}

// The next word of the line at `p` into `word` (at most 15 characters); false at its end.
bool next_word(const char*& p, char (&word)[16]) {
    while (*p == ' ' || *p == '\t' || *p == '\r') ++p;
    if (!*p || *p == '\n' || *p == '#') return false;
    int n = 0;
    while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') {
        if (n < 15) word[n++] = *p;
        ++p;
    }
    word[n] = '\0';
    return true;
}

void parse(const char* p) {
    int number_of_line = 0;
    while (*p) {
        ++number_of_line;
        char word[16];
        if (next_word(p, word)) {
            if (line_count == 128) refuse(number_of_line, "more than 128 events");
            probe_line& line = lines[line_count];
            line = probe_line{};
            const char* digits = word + 1;
            if (starts_with(word, "time") && word[4] == '\0') {
                if (line_count > 0 || clock_set) refuse(number_of_line, "time must come first");
                if (!next_word(p, word)) refuse(number_of_line, "time needs seconds");
                const char* s = word;
                while (*s >= '0' && *s <= '9') clock_seconds = clock_seconds * 10 + (*s++ - '0');
                clock_set = true;
            } else {
                if (starts_with(word, "wait") && word[4] == '\0') {
                    line.at_wait = true;
                } else if (word[0] == '+' && *digits >= '0' && *digits <= '9') {
                    line.after = number(digits);
                } else if (digits = word; *digits >= '0' && *digits <= '9') {
                    line.at_tick = true;
                    line.after = number(digits);
                } else {
                    refuse(number_of_line, "expected a tick, +N or wait");
                }
                if (*digits != '\0' && !line.at_wait) refuse(number_of_line, "bad tick count");
                while (next_word(p, word))
                    if (!take_key(word, line))
                        refuse(number_of_line, "a key the probe cannot give");
                if (line.count == 0) refuse(number_of_line, "no key given");
                ++line_count;
            }
        }
        while (*p && *p != '\n') ++p;
        if (*p) ++p;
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

// The whole of a small file into `text`, empty where there is none.
void read_text(const char* name, char* text, std::int16_t size) {
    text[0] = '\0';
    const std::int16_t fd = dos_open_read(name);
    if (fd < 0) return;
    const std::int16_t n = dos_read(fd, text, static_cast<std::uint16_t>(size - 1));
    dos_close(fd);
    text[n > 0 ? n : 0] = '\0';
}

void probe_start() {
    write_file("FONT.BIN", bios_font_table(), 1024);
    static char text[4096];
    read_text("PROBE.TXT", text, sizeof text);
    parse(text);
    read_text("STOP.TXT", text, 16);
    if (text[0] >= '0' && text[0] <= '9' && line_count < 128) {
        const char* p = text;
        lines[line_count] = probe_line{};
        lines[line_count].stop = true;
        lines[line_count].after = number(p);
        ++line_count;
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
    // The game starts on a tick's edge, whatever reading and writing the files above cost, so
    // that its work falls in the same places within the ticks on every run.
    const std::uint16_t seen = dos_ticks_counted;
    for (;;) {
        asm volatile("cli" ::: "memory");
        if (dos_ticks_counted != seen) break;
        asm volatile("sti\n\thlt" ::: "memory");
    }
    asm volatile("sti" ::: "memory");
}

void probe_poll(std::uint16_t ticks) {
    while (next_line < line_count) {
        const probe_line& line = lines[next_line];
        if (line.at_wait) break;
        if (line.at_tick ? ticks < line.after
                         : static_cast<std::uint16_t>(ticks - last_effect) < line.after)
            break;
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
