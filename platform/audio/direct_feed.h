// The speaker straight into the system's sound service, written from the program's own thread
// once a tick instead of through SDL's audio thread: PulseAudio on Linux (audio/pulse_feed.cpp),
// WASAPI on Windows (win32/win_audio_feed.cpp).
//
// The speaker only changes when the program runs, and the program runs at ticks: when it waits
// for the next tick, the sound up to that tick is settled. So each wait writes the sound up to
// the moment it waits for, about one tick of it, and the service is woken some 18 times a second
// by the game instead of once every buffer. Each sample goes to the stream position where it is
// heard a fixed delay after its moment; the service's timing keeps that delay as the device's
// clock and the system's part, and after an underrun or a pause the writing picks up on the
// device's time line again.
#pragma once

#include <cstdint>

#include "audio/speaker_stream.h"

struct direct_setting {
    int delay_ms;  // from a change's moment to the moment it is heard
    int sink_ms;   // how far ahead of the ear PulseAudio is asked to mix (unused by WASAPI)
};

// Connects to the service (a short wait at most) and opens a stream for `stream`, at the rate
// of its default device (or `rate` where it says none). False where none answers; nothing is
// left open then.
bool direct_open(speaker_stream& stream, int rate, const direct_setting& setting);

// What the sound goes into, for the step log: "pulseaudio" or "wasapi".
const char* direct_output();

// Nothing before `until_ns` (the stream's consumer clock, `now_ns` its present) will change any
// more: the sound up to there is made and written.
void direct_write(speaker_stream& stream, std::uint64_t until_ns, std::uint64_t now_ns);

// A change for `at_ns` has just been pushed: where the sound after that moment was written
// already (the program answered a key between ticks), it is written again with the change.
void direct_changed(speaker_stream& stream, std::uint64_t at_ns);

// Writes the sound up to `now_ns` and the delay after it, lets it play out (until `deadline_ns`
// at most) and closes the stream.
void direct_close(speaker_stream& stream, std::uint64_t now_ns, std::uint64_t deadline_ns);
