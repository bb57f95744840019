// The speaker straight into WASAPI, Windows' own audio: the feed of audio/direct_feed.h on
// Windows, written from the program's thread at each wait instead of through SDL's audio
// thread, which wakes every 10 ms.
//
// A shared-mode stream without an event: its buffer (200 ms) rides over the 55 ms between
// ticks with room to spare, and each wait hands the engine the sound up to the moment it waits
// for, as far as the padding leaves room. What is handed over cannot be taken back, so a change
// made between ticks (a key's answer) sounds from the first sample not yet written. Moments map
// to samples as in the PulseAudio feed (clock_feed.h), from the padding read at each wait: the
// engine takes a period at a time, so the padding's mean over seconds stands for the device's
// clock, and the mapping follows it when it parts from the machine's.
#include <audioclient.h>
#include <mmdeviceapi.h>
#include <time.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "audio/clock_feed.h"
#include "audio/direct_feed.h"
#include "host/host_file.h"

namespace {

// The stream's buffer, in 100 ns units.
constexpr REFERENCE_TIME buffer_hns = 2000000;
// More than this to write at once: the program's clock jumped (a pause): start afresh.
constexpr int gap_ms = 250;
// Less than this is left for the next call, so that a program that polls between its waits
// does not write a few frames at every poll.
constexpr int least_ms = 10;
// The device's clock is compared with the machine's over this long, and followed once they
// are more than `steady_us` apart: the padding is read in the engine's steps, which under
// some drivers wander by 20 ms over seconds, so only a long mean shows the clock's drift.
constexpr std::uint64_t window_ns = 8000000000;
constexpr std::int64_t steady_us = 4000;
// Further apart than this and the writing starts afresh instead.
constexpr std::int64_t jump_us = 50000;
// Frames made in one go.
constexpr int chunk_frames = 2048;

bool com_started = false;
IMMDeviceEnumerator* enumerator = nullptr;
IMMDevice* endpoint = nullptr;
IAudioClient* client = nullptr;
IAudioRenderClient* render = nullptr;
WAVEFORMATEX* mix = nullptr;
bool is_float = false;
int channels = 0;
int rate = 0;
UINT32 buffer_frames = 0;
std::int64_t latency_frames = 0;  // what the engine and device take after the padding
std::uint64_t delay = 0;          // from a change's moment to the moment it is heard
bool anchored = false;
std::int64_t pos = 0;      // the next frame to make, on the synthesis' count
std::int64_t written = 0;  // frames handed to the engine since it started
std::int64_t offset = 0;   // the stream's frame index minus the synthesis' count
// The device's lead on the mapping: summed over the present window, and its mean in the first.
std::uint64_t window_end_ns = 0;
std::int64_t window_sum = 0;
std::int64_t window_count = 0;
std::int64_t first_mean = 0;
bool first_known = false;
std::int16_t buffer[chunk_frames];
// ZANTOR_AUDIO_COPY=FILE: each sample handed to the engine, also into FILE (16-bit mono at the
// stream's rate), so a test hears exactly what the feed wrote, whatever the driver does after.
std::FILE* copy = nullptr;

std::uint64_t monotonic_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1000000000u +
           static_cast<std::uint64_t>(t.tv_nsec);
}

std::int64_t frames_of_us(std::int64_t us) {
    return us * rate / 1000000;
}

template <typename T>
void release(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

void drop_all() {
    if (client) client->Stop();
    release(render);
    release(client);
    release(endpoint);
    release(enumerator);
    if (mix) CoTaskMemFree(mix);
    mix = nullptr;
    if (com_started) CoUninitialize();
    com_started = false;
    if (copy) std::fclose(copy);
    copy = nullptr;
}

// The mix format's samples: 32-bit float or 16-bit integer, any number of channels.
bool take_format(const WAVEFORMATEX* f) {
    WORD tag = f->wFormatTag;
    if (tag == WAVE_FORMAT_EXTENSIBLE && f->cbSize >= 22) {
        // The sub-format's first field is the plain format tag it extends.
        tag = static_cast<WORD>(reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(f)->SubFormat.Data1 &
                                0xFFFF);
    }
    is_float = tag == WAVE_FORMAT_IEEE_FLOAT && f->wBitsPerSample == 32;
    const bool is_pcm16 = tag == WAVE_FORMAT_PCM && f->wBitsPerSample == 16;
    channels = f->nChannels;
    rate = static_cast<int>(f->nSamplesPerSec);
    return (is_float || is_pcm16) && channels >= 1 && channels <= 8 &&
           f->nBlockAlign == channels * f->wBitsPerSample / 8 && rate >= 8000 && rate <= 192000;
}

// The engine's frames queued and not yet played; false where the stream is gone (the device
// was removed or changed its format).
bool padding(std::int64_t& frames) {
    UINT32 n = 0;
    if (FAILED(client->GetCurrentPadding(&n))) return false;
    frames = n;
    return true;
}

// Mono samples into the engine's buffer, in its format, on every channel.
void put(BYTE* to, const std::int16_t* from, int frames) {
    if (is_float) {
        auto* f = reinterpret_cast<float*>(to);
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c) *f++ = static_cast<float>(from[i]) / 32768.0f;
        return;
    }
    auto* s = reinterpret_cast<std::int16_t*>(to);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) *s++ = from[i];
}

// Makes and hands over `frames` frames, as many as the buffer has room for.
bool write_frames(speaker_stream& st, std::int64_t frames, std::int64_t queued) {
    const std::int64_t room = static_cast<std::int64_t>(buffer_frames) - queued;
    if (frames > room) frames = room;
    if (frames <= 0) return true;
    BYTE* data = nullptr;
    if (FAILED(render->GetBuffer(static_cast<UINT32>(frames), &data))) return false;
    for (std::int64_t done = 0; done < frames;) {
        const int n = frames - done < chunk_frames ? static_cast<int>(frames - done) : chunk_frames;
        stream_render(st, buffer, n);
        if (copy) std::fwrite(buffer, sizeof buffer[0], static_cast<std::size_t>(n), copy);
        put(data + done * mix->nBlockAlign, buffer, n);
        done += n;
    }
    if (FAILED(render->ReleaseBuffer(static_cast<UINT32>(frames), 0))) return false;
    pos += frames;
    written += frames;
    return true;
}

// What the engine holds now, as a report on the stream (clock_feed.h).
device_report report(std::int64_t queued, std::uint64_t now_ns) {
    return device_report{static_cast<std::int64_t>(now_ns), written - queued, written,
                         latency_frames};
}

void anchor(speaker_stream& st, std::int64_t queued, std::uint64_t now_ns) {
    offset = feed_anchor(st, pos, report(queued, now_ns), now_ns, delay).offset;
    anchored = true;
    first_known = false;
    window_sum = 0;
    window_count = 0;
    window_end_ns = now_ns + window_ns;
}

// The device's lead on the mapping, as feed_follow reckons it, without moving anything: it
// shows how far into its period the engine is, and the drift of its clock from the machine's.
std::int64_t lead(const speaker_stream& st, std::int64_t queued, std::uint64_t now_ns) {
    const std::int64_t heard = written - queued - latency_frames;
    const std::int64_t meant = stream_sample_at(st, now_ns - delay) / synth_one_sample + offset;
    return heard - meant;
}

// Follows the device's clock; false where the writing must start afresh.
bool follow(speaker_stream& st, std::int64_t queued, std::uint64_t now_ns) {
    const std::int64_t ahead = lead(st, queued, now_ns);
    const std::int64_t jump = frames_of_us(jump_us);
    if (ahead > jump || ahead < -jump) return false;
    window_sum += ahead;
    ++window_count;
    if (now_ns < window_end_ns) return true;
    const std::int64_t mean = window_sum / window_count;
    if (!first_known) {
        first_mean = mean;
        first_known = true;
    } else if (mean - first_mean > frames_of_us(steady_us) ||
               first_mean - mean > frames_of_us(steady_us)) {
        st.base += (mean - first_mean) * synth_one_sample;
    }
    window_sum = 0;
    window_count = 0;
    window_end_ns = now_ns + window_ns;
    return true;
}

}  // namespace

bool direct_open(speaker_stream& st, int, const direct_setting& setting) {
    anchored = false;
    pos = 0;
    written = 0;
    // The program's own thread owns the stream; SDL takes this thread's COM as it finds it.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    com_started = SUCCEEDED(com);
    if (FAILED(com) && com != RPC_E_CHANGED_MODE) return false;
    REFERENCE_TIME latency = 0;
    REFERENCE_TIME period = 0;
    bool ok =
        SUCCEEDED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                   __uuidof(IMMDeviceEnumerator),
                                   reinterpret_cast<void**>(&enumerator))) &&
        SUCCEEDED(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &endpoint)) &&
        SUCCEEDED(endpoint->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr,
                                     reinterpret_cast<void**>(&client))) &&
        SUCCEEDED(client->GetMixFormat(&mix)) && take_format(mix) &&
        SUCCEEDED(client->Initialize(AUDCLNT_SHAREMODE_SHARED, 0, buffer_hns, 0, mix, nullptr)) &&
        SUCCEEDED(client->GetBufferSize(&buffer_frames)) &&
        SUCCEEDED(client->GetStreamLatency(&latency)) &&
        SUCCEEDED(client->GetDevicePeriod(&period, nullptr)) &&
        SUCCEEDED(
            client->GetService(__uuidof(IAudioRenderClient), reinterpret_cast<void**>(&render))) &&
        SUCCEEDED(client->Start());
    if (!ok) {
        drop_all();
        return false;
    }
    latency_frames = static_cast<std::int64_t>(latency) * rate / 10000000;
    // The padding is read a period at a time: the delay holds the device's part, a period
    // and the chosen margin, so a wait that ends that much late still finds sound queued.
    delay = static_cast<std::uint64_t>(setting.delay_ms) * 1000000u +
            static_cast<std::uint64_t>(latency + period) * 100u;
    if (const char* path = std::getenv("ZANTOR_AUDIO_COPY"); path && *path)
        copy = host_fopen(path, "wb");
    stream_start(st, rate);
    return true;
}

const char* direct_output() {
    return "wasapi";
}

void direct_write(speaker_stream& st, std::uint64_t until_ns, std::uint64_t now_ns) {
    if (!client) return;
    // Written that far already (a second wait before the same tick, a poll between ticks):
    // nothing to ask the engine, whose every call takes its driver's lock.
    if (anchored &&
        stream_sample_at(st, until_ns) / synth_one_sample - pos < frames_of_us(least_ms * 1000))
        return;
    std::int64_t queued = 0;
    if (!padding(queued)) {
        drop_all();
        return;
    }
    now_ns = monotonic_ns();
    // Ran dry: the engine played silence meanwhile, and the time line starts again here.
    if (anchored && (queued == 0 || !follow(st, queued, now_ns))) anchored = false;
    if (!anchored) anchor(st, queued, now_ns);
    std::int64_t frames = stream_sample_at(st, until_ns) / synth_one_sample - pos;
    if (frames > frames_of_us(gap_ms * 1000)) {
        anchor(st, queued, now_ns);
        frames = stream_sample_at(st, until_ns) / synth_one_sample - pos;
    }
    if (frames >= frames_of_us(least_ms * 1000) && !write_frames(st, frames, queued)) drop_all();
}

void direct_changed(speaker_stream&, std::uint64_t) {}

void direct_close(speaker_stream& st, std::uint64_t now_ns, std::uint64_t deadline_ns) {
    if (!client) return;
    // The last change (the silence at the end) and the steps' tails after it, then what is
    // queued plays out.
    const std::uint64_t tail_ns =
        static_cast<std::uint64_t>(synth_taps) * 1000000000u / static_cast<std::uint64_t>(rate);
    direct_write(st, now_ns + tail_ns, now_ns);
    std::int64_t queued = 0;
    while (client && padding(queued) && queued > 0 && monotonic_ns() < deadline_ns) Sleep(5);
    if (client) drop_all();
}
