// The window backend's audio callback: what one second of sound costs to make, as the share
// of that second the callback's work takes (counter cpu_per_audio_s, CPU time over audio time).
// BM_audio_tune plays the game's tune with its changes arriving at their ticks, in the 10 ms
// buffers the device asks for; BM_audio_densest holds the highest count that still sounds at
// 48 kHz (50, 23.9 kHz), about one band-limited step a sample, the most the synthesis is
// ever asked for. Measured at about 0.0007 and 0.0036 when this was written (shown as 716u and
// 3.58m): the tune costs less than a thousandth of the time it plays for.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/speaker_stream.h"
#include "sound/music.h"

namespace {

constexpr int rate = 48000;
constexpr int frames = 480;
constexpr std::uint64_t buffer_ns = 10000000;

// One second of callbacks from `second`, with the tune's changes pushed as the program makes
// them: a count, then the gate, at the moment of their tick.
void play_second(speaker_stream& st, std::vector<std::int16_t>& buf, std::uint64_t second,
                 std::uint64_t& tick, int& note, std::uint64_t& next_change) {
    for (int k = 0; k < 100; ++k) {
        const std::uint64_t now = (second * 100 + k) * buffer_ns;
        while (ns_of_tick(next_change) <= now) {
            const std::uint16_t freq = muz_melody[note];
            const speaker_state count{
                false, freq ? static_cast<std::uint32_t>(pit_input_hz / freq) : 2711u, 3};
            const speaker_state gate{freq != 0, count.divisor, 3};
            stream_push(st, count, ns_of_tick(next_change), now);
            stream_push(st, gate, ns_of_tick(next_change), now);
            const int ticks = muz_dur[note] ? muz_dur[note] : 1;
            next_change += ticks;
            note = (note + 1) % muz_tune_length;
        }
        stream_fill(st, buf.data(), frames, now);
    }
    tick = next_change;
}

void BM_audio_tune(benchmark::State& state) {
    auto st = std::make_unique<speaker_stream>();
    stream_start(*st, rate);
    std::vector<std::int16_t> buf(frames);
    std::uint64_t second = 0;
    std::uint64_t tick = 0;
    int note = 0;
    std::uint64_t next_change = 0;
    for (auto _ : state) {
        play_second(*st, buf, second++, tick, note, next_change);
        benchmark::DoNotOptimize(buf.data());
    }
    state.counters["cpu_per_audio_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_audio_tune);

void BM_audio_densest(benchmark::State& state) {
    auto st = std::make_unique<speaker_stream>();
    stream_start(*st, rate);
    std::vector<std::int16_t> buf(frames);
    stream_push(*st, speaker_state{true, 50, 3}, 0, 0);
    std::uint64_t now = 0;
    for (auto _ : state) {
        for (int k = 0; k < 100; ++k, now += buffer_ns) stream_fill(*st, buf.data(), frames, now);
        benchmark::DoNotOptimize(buf.data());
    }
    state.counters["cpu_per_audio_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_audio_densest);

}  // namespace
