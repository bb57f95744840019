/*
 * Writes a JSON line for each speaker change the observer reports. sound_log_attach opens the file
 * before it registers the observer, so the callbacks find it open. The end of the run closes it,
 * and the error kept in sound_file is what sound_log_written reports.
 */
#include "instruments/sound_log.h"

#include "instruments/output_file.h"
#include "pc/backend.h"
#include "pc/observer.h"

namespace {

output_file sound_file;

void log_speaker_changed(const speaker_state& state, std::uint64_t) {
    if (!sound_file.error.empty()) return;  // one failed write loses the rest
    output_wrote(sound_file,
                 std::fprintf(sound_file.f, "{\"tick\":%llu,\"on\":%s,\"divisor\":%u}\n",
                              static_cast<unsigned long long>(pc_ticks_delivered()),
                              state.on ? "true" : "false", static_cast<unsigned>(state.divisor)));
}

void log_ended(std::uint64_t, bool) {
    output_close(sound_file);
}

const pc_observer* sound_observer() {
    // Static, so that the pointer given to observer_attach stays valid; the callbacks not set here
    // stay null.
    static pc_observer o{};
    o.speaker_changed = log_speaker_changed;
    o.ended = log_ended;
    return &o;
}

}  // namespace

bool sound_log_attach(const char* path, const instrument_context&, std::string& error) {
    if (!output_open(path, sound_file)) {
        error = "cannot write " + sound_file.path + ": " + sound_file.error;
        return false;
    }
    observer_attach(sound_observer());
    return true;
}

bool sound_log_written(std::string& error) {
    // Closing can fail too, so the answer is final only after log_ended has run.
    if (sound_file.error.empty()) return true;
    error = "cannot write " + sound_file.path + ": " + sound_file.error;
    return false;
}
