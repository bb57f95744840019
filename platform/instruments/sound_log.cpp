/*
 * Turns speaker changes into JSON lines through the observer hooks, stamped with the count of
 * delivered ticks rather than the tick passed in.
 */
#include "instruments/sound_log.h"

#include "pc/backend.h"
#include "pc/observer.h"

namespace {

// Borrowed from the caller, so it must stay alive, with its file open, until the end hook closes
// it.
output_file* sound_file = nullptr;

void log_speaker_changed(const speaker_state& state, std::uint64_t) {
    if (!sound_file->error.empty()) return;  // one failed write loses the rest
    output_wrote(*sound_file,
                 std::fprintf(sound_file->f, "{\"tick\":%llu,\"on\":%s,\"divisor\":%u}\n",
                              static_cast<unsigned long long>(pc_ticks_delivered()),
                              state.on ? "true" : "false", static_cast<unsigned>(state.divisor)));
}

// Runs even after a failed write, so that the file is still closed; the first error is kept.
void log_ended(std::uint64_t, bool) {
    output_close(*sound_file);
}

const pc_observer* sound_observer() {
    static pc_observer o{};
    o.speaker_changed = log_speaker_changed;
    o.ended = log_ended;
    return &o;
}

}  // namespace

void sound_log_attach(output_file* file) {
    sound_file = file;
    observer_attach(sound_observer());
}
