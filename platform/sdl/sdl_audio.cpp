#include "sdl/sdl_audio.h"

#include <SDL.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/direct_feed.h"
#include "audio/speaker_stream.h"
#include "host/pause_clock.h"
#include "instruments/step_log.h"

namespace {

constexpr int wanted_rate = 48000;
// How the device is fed: the callback's buffer in frames, and how long a queue the sound
// server is asked to keep for us (0: SDL's choice, one buffer). The server's wakeups go as
// the inverse of that queue, and the sound trails the picture by about one buffer and three
// quarters of the queue, so for PulseAudio a short buffer before a longer queue costs the
// fewest wakeups for the delay: 5 ms before 30 ms wakes it a third as often as SDL's one
// 10 ms buffer, with the sound 26 to 32 ms after its picture (bench/sound_bench.sh). Other
// drivers keep 10 ms.
struct feed {
    int frames;
    int server_ms;
};
constexpr feed sdl_pulse_feed{240, 30};
constexpr feed other_feed{480, 0};
// Straight into PulseAudio (audio/direct_feed.h), the first choice where a server answers: heard 30
// ms after its moment, the server mixing 20 ms ahead.
constexpr direct_setting direct_defaults{30, 20};
// At the end the changes already made may take this long to come out.
constexpr std::uint64_t drain_ns = 150000000;

SDL_AudioDeviceID device = 0;
bool direct = false;
speaker_stream stream;

std::uint64_t monotonic_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1000000000u +
           static_cast<std::uint64_t>(t.tv_nsec);
}

void SDLCALL fill(void*, Uint8* data, int bytes) {
    stream_fill(stream, reinterpret_cast<std::int16_t*>(data), bytes / 2, monotonic_ns());
}

// Whether the sound goes straight to PulseAudio, and how: unless SDL is told to use another
// driver or ZANTOR_AUDIO names an SDL feed; ZANTOR_AUDIO=direct,DELAY_MS,SINK_MS tries other
// delays.
bool direct_wanted(direct_setting& setting) {
    setting = direct_defaults;
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (driver && *driver && std::strcmp(driver, "pulseaudio") != 0) return false;
    const char* s = std::getenv("ZANTOR_AUDIO");
    if (!s || !*s) return true;
    int delay = 0;
    int sink = 0;
    if (std::sscanf(s, "direct,%d,%d", &delay, &sink) == 2 && sink >= 1 && delay > sink &&
        delay <= 1000) {
        setting = direct_setting{delay, sink};
        return true;
    }
    return std::strcmp(s, "direct") == 0;
}

// The feed for the driver SDL picked, or ZANTOR_AUDIO=FRAMES,MS for trying others.
feed chosen_feed() {
    const char* driver = SDL_GetCurrentAudioDriver();
    feed f = driver && std::strcmp(driver, "pulseaudio") == 0 ? sdl_pulse_feed : other_feed;
    if (const char* s = std::getenv("ZANTOR_AUDIO")) {
        int frames = 0;
        int ms = 0;
        const int n = std::sscanf(s, "%d,%d", &frames, &ms);
        if (n >= 1 && frames >= 64 && frames <= 16384) f.frames = frames;
        f.server_ms = n == 2 && ms >= 0 && ms <= 1000 ? ms : 0;
    }
    return f;
}

SDL_AudioDeviceID open_device() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    const feed f = chosen_feed();
    // SDL asks PulseAudio for a queue of one buffer; the library under it takes a longer one
    // from its own setting when the stream is opened, and a user's own value comes first.
#ifndef _WIN32
    if (f.server_ms > 0) {
        char ms[16];
        std::snprintf(ms, sizeof ms, "%d", f.server_ms);
        setenv("PULSE_LATENCY_MSEC", ms, 0);
    }
#endif
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = wanted_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = static_cast<Uint16>(f.frames);
    want.callback = fill;
    // SDL converts if the device wants another format, so the callback always sees this one.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    stream_start(stream, have.freq);
    return id;
}

std::uint64_t skipped_heard = 0;  // how much of the clock's skipped time the sound has heard

}  // namespace

void sdl_audio_open() {
    // Without a sound card the libraries under SDL complain on standard error; the game plays
    // on in silence and says nothing, so their words go nowhere while the device is looked for.
    const int saved = dup(2);
    const int null = open("/dev/null", O_WRONLY);
    if (saved >= 0 && null >= 0) dup2(null, 2);
    direct_setting setting;
    direct = direct_wanted(setting) && direct_open(stream, wanted_rate, setting);
    if (!direct) device = open_device();
    if (saved >= 0 && null >= 0) dup2(saved, 2);
    if (saved >= 0) close(saved);
    if (null >= 0) close(null);
    if (device != 0) SDL_PauseAudioDevice(device, 0);
    step_log_audio(direct ? direct_output() : device != 0 ? "sdl" : "none");
}

void sdl_audio_close() {
    if (direct) {
        const std::uint64_t now = monotonic_ns();
        direct_close(stream, now, now + drain_ns);
        direct = false;
        return;
    }
    if (device == 0) return;
    // The last change is normally stop_music's silence: let it and one more buffer play, so the
    // sound ends where the program ended it rather than wherever the device is cut off.
    const std::uint64_t deadline = monotonic_ns() + drain_ns;
    while (stream_pending(stream) > 0 && monotonic_ns() < deadline) SDL_Delay(1);
    const std::uint64_t fills = stream.fills.load();
    while (stream.fills.load() < fills + 2 && monotonic_ns() < deadline) SDL_Delay(1);
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void sdl_audio_speaker(const speaker_state& state, std::uint64_t time_ns) {
    if (device == 0 && !direct) return;
    stream_push(stream, state, time_ns, monotonic_ns());
    if (direct) direct_changed(stream, stream_consumer_ns(stream, time_ns));
}

void sdl_audio_shift(std::uint64_t ns) {
    if (device == 0 && !direct) return;
    stream.clock_offset += static_cast<std::int64_t>(ns);
}

void sdl_audio_follow_clock() {
    const std::uint64_t skipped = pause_excluded_ns();
    if (skipped == skipped_heard) return;
    sdl_audio_shift(skipped - skipped_heard);
    skipped_heard = skipped;
}

void sdl_audio_settled(std::uint64_t time_ns) {
    if (!direct || !stream.offset_known) return;
    const std::uint64_t now = monotonic_ns();
    const std::uint64_t until = stream_consumer_ns(stream, time_ns);
    direct_write(stream, until < now ? now : until, now);
}

void sdl_audio_set_gain(float gain) {
    stream_set_gain(stream, gain);
}
