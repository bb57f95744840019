#include "instruments/step_log.h"

#include <cstdio>

#include "pc/backend.h"
#include "pc/observer.h"
#include "pc/tick_clock.h"

namespace {

std::FILE* step_log = nullptr;
std::uint64_t (*machine_ns)() = nullptr;

void line(const char* what, std::uint64_t at) {
    std::fprintf(step_log, "%s %llu %llu %lu\n", what, static_cast<unsigned long long>(at),
                 static_cast<unsigned long long>(ticks_at(at)),
                 static_cast<unsigned long>(pc_bios_count()));
}

void log_copy(const std::uint8_t*) {
    line("copy", machine_ns());
}

void log_sound(const speaker_state& state, std::uint64_t) {
    // A tick handler's writes belong to the moment of its tick, as the sound plays them.
    const std::uint64_t at = pc_in_tick_handler() ? ns_of_tick(pc_ticks_delivered()) : machine_ns();
    std::fprintf(step_log, "sound %llu %llu %lu %d %u\n", static_cast<unsigned long long>(at),
                 static_cast<unsigned long long>(ticks_at(at)),
                 static_cast<unsigned long>(pc_bios_count()), state.on ? 1 : 0,
                 static_cast<unsigned>(state.divisor));
}

void log_key(std::uint8_t, std::uint8_t) {
    line("key", machine_ns());
}

void log_pause(bool on) {
    line(on ? "pause" : "resume", machine_ns());
}

void log_show() {
    std::fprintf(step_log, "show %llu\n", static_cast<unsigned long long>(machine_ns()));
}

void log_end(std::uint64_t, bool) {
    std::fclose(step_log);
    step_log = nullptr;
}

const pc_observer* step_observer() {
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

bool step_log_attach(const char* path, std::uint64_t (*clock_ns)(), std::uint64_t start_ns) {
    step_log = std::fopen(path, "w");
    if (!step_log) {
        std::fprintf(stderr, "zantor: cannot write %s\n", path);
        return false;
    }
    // A line at a time, so that a test can read it while the game runs.
    std::setvbuf(step_log, nullptr, _IOLBF, 0);
    machine_ns = clock_ns;
    std::fprintf(step_log, "start %llu\n", static_cast<unsigned long long>(start_ns));
    observer_attach(step_observer());
    return true;
}

void step_log_video(const char* path) {
    if (step_log) std::fprintf(step_log, "video %s\n", path);
}
