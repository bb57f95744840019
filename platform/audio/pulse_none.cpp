// The speaker without PulseAudio (Windows): no server ever answers, so the sound goes through
// SDL's audio thread (to WASAPI there).
#include "audio/pulse_feed.h"

bool pulse_open(speaker_stream&, int, const pulse_setting&) {
    return false;
}

void pulse_feed(speaker_stream&, std::uint64_t, std::uint64_t) {}

void pulse_changed(speaker_stream&, std::uint64_t) {}

void pulse_close(speaker_stream&, std::uint64_t, std::uint64_t) {}
