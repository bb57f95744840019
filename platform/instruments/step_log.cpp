/*
 * Logs frame copies, sounds, keys, pauses and shown pictures as lines of text stamped with the
 * machine's clock. step_log_attach opens the file, stores the clock function and writes the start
 * line before it registers the observer, because the callbacks need the file and the clock. The
 * result of each write goes through output_wrote, which keeps the first error in log_file for
 * step_log_written to report.
 */
#include "instruments/step_log.h"

#include <cstdio>

#include "instruments/output_file.h"
#include "pc/backend.h"
#include "pc/observer.h"
#include "pc/tick_clock.h"

namespace {

output_file log_file;
// Null until the log is attached. The callbacks call it before they test writing(), so it has to
// be set before the observer is registered.
std::uint64_t (*machine_ns)() = nullptr;

// Once a write has failed the rest are lost; written() tells why.
bool writing() {
    // log_end leaves the file pointer null, so an event that comes after the end writes nothing.
    return log_file.f && log_file.error.empty();
}

void wrote(int result) {
    output_wrote(log_file, result);
}

void line(const char* what, std::uint64_t at) {
    if (!writing()) return;
    // The tick is worked out from `at`, while the BIOS count is read as the line is written.
    wrote(std::fprintf(log_file.f, "%s %llu %llu %lu\n", what, static_cast<unsigned long long>(at),
                       static_cast<unsigned long long>(ticks_at(at)),
                       static_cast<unsigned long>(pc_bios_count())));
}

void log_copy(const std::uint8_t*) {
    line("copy", machine_ns());
}

// Has its own format because of the two extra fields, but starts like the other lines: moment,
// tick, BIOS count. In a tick handler the moment is the tick's own, which may lie before the
// clock's present reading.
void log_sound(const speaker_state& state, std::uint64_t) {
    // A tick handler's writes belong to the moment of its tick, as the sound plays them.
    const std::uint64_t at = pc_in_tick_handler() ? ns_of_tick(pc_ticks_delivered()) : machine_ns();
    if (!writing()) return;
    wrote(std::fprintf(
        log_file.f, "sound %llu %llu %lu %d %u\n", static_cast<unsigned long long>(at),
        static_cast<unsigned long long>(ticks_at(at)), static_cast<unsigned long>(pc_bios_count()),
        state.on ? 1 : 0, static_cast<unsigned>(state.divisor)));
}

void log_key(std::uint8_t, std::uint8_t) {
    line("key", machine_ns());
}

void log_pause(bool on) {
    line(on ? "pause" : "resume", machine_ns());
}

void log_show() {
    if (!writing()) return;
    wrote(std::fprintf(log_file.f, "show %llu\n", static_cast<unsigned long long>(machine_ns())));
}

void log_end(std::uint64_t, bool) {
    output_close(log_file);
}

const pc_observer* step_observer() {
    // Static for the same reason as the clock function: the callbacks are used long after
    // step_log_attach has returned.
    static pc_observer o{};
    o.frame_copied = log_copy;
    o.speaker_changed = log_sound;
    o.key_entered = log_key;
    o.paused = log_pause;
    o.picture_shown = log_show;
    o.ended = log_end;
    return &o;
}

}  // namespace

bool step_log_attach(const char* path, const instrument_context& context, std::string& error) {
    if (!output_open(path, log_file)) {
        error = "cannot write " + log_file.path + ": " + log_file.error;
        return false;
    }
    // A line at a time, so that a test can read it while the game runs.
    std::setvbuf(log_file.f, nullptr, _IOLBF, 0);
    machine_ns = context.clock_ns;
    wrote(std::fprintf(log_file.f, "start %llu\n",
                       static_cast<unsigned long long>(context.start_ns)));
    observer_attach(step_observer());
    return true;
}

bool step_log_written(std::string& error) {
    if (log_file.error.empty()) return true;
    error = "cannot write " + log_file.path + ": " + log_file.error;
    return false;
}

// Does nothing unless the log is open, so a backend can call it whether or not one was asked for.
// To be in the file, the line has to come after step_log_attach and before the end of the run.
void step_log_video(const char* path) {
    if (log_file.f) output_wrote(log_file, std::fprintf(log_file.f, "video %s\n", path));
}

// Follows the same rule as step_log_video.
void step_log_audio(const char* name) {
    if (log_file.f) output_wrote(log_file, std::fprintf(log_file.f, "audio %s\n", name));
}
