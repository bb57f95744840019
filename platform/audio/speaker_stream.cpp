#include "audio/speaker_stream.h"

#include <algorithm>
#include <cmath>

namespace {

// Headroom beyond one buffer for a change made at a tick but taken in a little after it.
constexpr int margin_ms = 2;
// No callback for this long: the device stalled, and the mapping starts afresh.
constexpr std::uint64_t stall_ns = 100000000;
// A device slower than the clock lets changes queue up. Past one second of them the sound
// catches up gently, the changes coming 6 % closer together; past two it starts afresh.
constexpr int behind_limit_s = 1;
constexpr int catch_up_part = 16;

std::int64_t samples_at(const speaker_stream& st, std::uint64_t ns) {
    return static_cast<std::int64_t>(static_cast<unsigned __int128>(ns) *
                                     static_cast<unsigned>(st.rate) *
                                     static_cast<std::uint64_t>(synth_one_sample) / 1000000000u);
}

std::uint64_t pack(const speaker_state& s) {
    return (s.on ? 1u : 0u) | (static_cast<std::uint64_t>(s.mode) << 1) |
           (static_cast<std::uint64_t>(s.divisor) << 8);
}

speaker_state unpack(std::uint64_t v) {
    return speaker_state{(v & 1) != 0, static_cast<std::uint32_t>(v >> 8),
                         static_cast<std::uint8_t>((v >> 1) & 0x7F)};
}

void update_mapping(speaker_stream& st, int frames, std::uint64_t now_ns) {
    const std::int64_t start = st.synth.pos * synth_one_sample;
    // Where a change made now would land, from the start of this buffer, and where it should.
    const std::int64_t lands = st.base + samples_at(st, now_ns) - start;
    const std::int64_t lead = (frames + st.margin) * synth_one_sample;
    const std::int64_t limit =
        static_cast<std::int64_t>(st.rate) * behind_limit_s * synth_one_sample;
    if (!st.anchored || now_ns - st.last_ns > stall_ns || lands > lead + 2 * limit) {
        st.base += lead - lands;
    } else if (lands > lead + limit) {
        st.base -= frames * synth_one_sample / catch_up_part;
    } else {
        // Changes made since the previous callback are taken now; none may land before this
        // buffer, so the mapping moves later if the device has asked for it early.
        const std::int64_t need = start + st.margin * synth_one_sample - samples_at(st, st.last_ns);
        if (st.base < need) st.base = need;
    }
    st.anchored = true;
    st.last_ns = now_ns;
}

// Applies the changes due before the end of the next `frames` samples.
void take_changes(speaker_stream& st, int frames) {
    const std::int64_t end = (st.synth.pos + frames) * synth_one_sample;
    std::uint32_t taken = st.taken.load(std::memory_order_relaxed);
    const std::uint32_t written = st.written.load(std::memory_order_acquire);
    while (taken != written) {
        const speaker_event& e = st.ring[taken % stream_capacity];
        const std::int64_t at = st.base + samples_at(st, e.at_ns);
        if (at >= end) break;
        synth_change(st.synth, at, e.state);
        ++taken;
    }
    st.taken.store(taken, std::memory_order_release);
    // The producer stops writing once the ring is full and keeps only the newest state; once
    // the ring is empty that state sounds at once. The flag is cleared before the state is
    // read, and the producer stores the state before it looks at the flag, so none is lost.
    if (taken == written && st.overflowed.load()) {
        st.overflowed.store(false);
        synth_change(st.synth, st.synth.pos * synth_one_sample, unpack(st.latest.load()));
    }
}

}  // namespace

void stream_start(speaker_stream& st, int sample_rate) {
    st.written.store(0);
    st.taken.store(0);
    st.overflowed.store(false);
    st.fills.store(0);
    st.offset_known = false;
    st.rate = sample_rate;
    st.margin = sample_rate * margin_ms / 1000;
    st.anchored = false;
    st.applied_gain =
        st.gain.load();  // the volume set before the start holds from the first sample
    synth_start(st.synth, sample_rate);
}

void stream_push(speaker_stream& st, const speaker_state& state, std::uint64_t time_ns,
                 std::uint64_t now_ns) {
    const auto offset = static_cast<std::int64_t>(now_ns - time_ns);
    if (!st.offset_known || offset < st.clock_offset) {
        st.clock_offset = offset;
        st.offset_known = true;
    }
    st.latest.store(pack(state));
    if (st.overflowed.load()) return;
    const std::uint32_t written = st.written.load(std::memory_order_relaxed);
    if (written - st.taken.load(std::memory_order_acquire) >= stream_capacity) {
        st.overflowed.store(true);
        return;
    }
    st.ring[written % stream_capacity] = speaker_event{stream_consumer_ns(st, time_ns), state};
    st.written.store(written + 1, std::memory_order_release);
}

void stream_set_gain(speaker_stream& st, float gain) {
    st.gain.store(gain < 0 ? 0 : gain > 1 ? 1 : gain, std::memory_order_relaxed);
}

void stream_render(speaker_stream& st, std::int16_t* out, int frames) {
    const float target = st.gain.load(std::memory_order_relaxed);
    const float ramp = 200.0f / static_cast<float>(st.rate);  // the whole range in 5 ms
    while (frames > 0) {
        const int chunk = frames < synth_block ? frames : synth_block;
        take_changes(st, chunk);
        synth_render(st.synth, st.mix, chunk);
        for (int i = 0; i < chunk; ++i) {
            float& g = st.applied_gain;
            if (g != target)
                g = g < target ? std::min(g + ramp, target) : std::max(g - ramp, target);
            const long v = std::lround(st.mix[i] * g * 32767.0f);
            out[i] = static_cast<std::int16_t>(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
        }
        out += chunk;
        frames -= chunk;
    }
}

void stream_fill(speaker_stream& st, std::int16_t* out, int frames, std::uint64_t now_ns) {
    update_mapping(st, frames, now_ns);
    stream_render(st, out, frames);
    st.fills.fetch_add(1, std::memory_order_release);
}

std::int64_t stream_sample_at(const speaker_stream& st, std::uint64_t ns) {
    return st.base + samples_at(st, ns);
}

std::uint64_t stream_consumer_ns(const speaker_stream& st, std::uint64_t time_ns) {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(time_ns) + st.clock_offset);
}

std::uint32_t stream_pending(const speaker_stream& st) {
    return st.written.load(std::memory_order_acquire) - st.taken.load(std::memory_order_acquire);
}
