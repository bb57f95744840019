// Speaker changes from the program's thread to the audio callback, each sounding at the sample
// of the moment it was made. The program's thread is the one producer, the callback the one
// consumer; they share a lock-free ring and nothing else.
//
// Time: the callback maps moments to samples with one steady offset, set at its first call so
// that a change lands a little more than one buffer after the moment it is made. The offset
// only moves when it must: later when the device asks for samples sooner than the mapping
// allows (a change would otherwise land in a buffer already played); earlier after a stall of
// the device, and gently once a device slower than the clock has fallen a second behind.
#pragma once

#include <atomic>
#include <cstdint>

#include "audio/speaker_synth.h"
#include "pc/speaker_ports.h"

constexpr std::uint32_t stream_capacity = 1024;  // changes in flight; about 200 s of the tune

struct speaker_event {
    std::uint64_t at_ns;  // on the consumer's clock
    speaker_state state;
};

struct speaker_stream {
    // Shared.
    speaker_event ring[stream_capacity];
    std::atomic<std::uint32_t> written{0};
    std::atomic<std::uint32_t> taken{0};
    std::atomic<std::uint64_t> latest{0};  // the newest state, packed, for after an overflow
    std::atomic<bool> overflowed{false};   // changes were dropped; `latest` stands for them
    std::atomic<std::uint64_t> fills{0};   // callbacks so far
    std::atomic<float> gain{1};            // the player's volume, 0 to 1 of the full level

    // The producer's.
    bool offset_known = false;
    std::int64_t clock_offset = 0;  // consumer clock minus producer clock

    // The consumer's.
    int rate = 0;
    int margin = 0;  // samples of headroom beyond one buffer
    bool anchored = false;
    std::int64_t base = 0;  // fixed-point sample position of the consumer clock's zero
    std::uint64_t last_ns = 0;
    speaker_synth synth;
    float mix[synth_block];
    float applied_gain = 1;  // follows `gain` in a short ramp, so a change of volume never clicks
};

// Prepares a stream for `sample_rate`; call before the consumer starts.
void stream_start(speaker_stream& st, int sample_rate);

// Producer: the speaker does `state` from `time_ns` (the producer's clock); `now_ns` is the
// consumer's clock at this call. A change's time is never later than the moment of the call,
// and most changes are pushed at their moment: the smallest difference of the two clocks seen
// so far is taken as the offset between them.
void stream_push(speaker_stream& st, const speaker_state& state, std::uint64_t time_ns,
                 std::uint64_t now_ns);

// Producer: the volume from now on, 0 to 1 of the full level; the sound is scaled, never
// clipped, and reaches the new level within 5 ms.
void stream_set_gain(speaker_stream& st, float gain);

// Consumer: `frames` samples of 16-bit audio, `now_ns` the consumer's clock.
void stream_fill(speaker_stream& st, std::int16_t* out, int frames, std::uint64_t now_ns);

// Consumer, for a feed that keeps the mapping itself (`base`): the next `frames` samples with
// the changes due in them. stream_fill is this after moving the mapping as described above.
void stream_render(speaker_stream& st, std::int16_t* out, int frames);

// The fixed-point sample position the mapping gives the consumer clock's moment `ns`.
std::int64_t stream_sample_at(const speaker_stream& st, std::uint64_t ns);

// A moment on the producer's clock, on the consumer's, as changes pushed now are stamped.
std::uint64_t stream_consumer_ns(const speaker_stream& st, std::uint64_t time_ns);

// Producer: changes pushed and not yet taken into the sound.
std::uint32_t stream_pending(const speaker_stream& st);
