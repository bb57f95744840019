// The PC speaker through the host's audio device.
#pragma once

#include <cstdint>

#include "pc/speaker_ports.h"

// Opens the audio device; without one the game plays on in silence.
void sdl_audio_open();

// Lets the changes already made sound, then closes the device.
void sdl_audio_close();

// What the speaker does from `time_ns` on (nanoseconds on the backend's clock, never later than
// the moment of the call).
void sdl_audio_speaker(const speaker_state& state, std::uint64_t time_ns);

// The backend's clock skipped `ns` that the sound must not hear (a pause, a stop): changes
// from now on sound that much later on the device, so none comes late or in a burst.
void sdl_audio_shift(std::uint64_t ns);

// The sound hears of the time the machine's clock has skipped (host/pause_clock.h) before any
// change made after it.
void sdl_audio_follow_clock();

// Nothing the speaker does before `time_ns` (the backend's clock) will change any more: the
// program waits for that moment, or has reached it. A feed that writes by the clock makes the
// sound up to there.
void sdl_audio_settled(std::uint64_t time_ns);

// The volume from now on, 0 to 1 of the full level (also before the device is open).
void sdl_audio_set_gain(float gain);
