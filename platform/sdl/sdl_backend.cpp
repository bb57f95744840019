// The window backend: the machine in a window with the real clock, the keyboard, game
// controllers and the speaker through the audio device. Its jobs each have a file: the events
// (sdl_events), the keys (sdl_keys), the picture (sdl_video), the clock (sdl_clock), the sound
// (sdl_audio), controllers (sdl_pad) and X11's ways out (sdl_x11); here they are started,
// polled, waited for and ended.
//
// The command line (host/window_options.h) and the settings that last (sdl_settings.h) are
// read at start; --replay plays a key script as the input (input/replay.h).
//
// Settings for developers only, read from the environment at start (the game has none):
// ZANTOR_STEP_LOG, ZANTOR_SPIN, ZANTOR_TIME, ZANTOR_NO_ALLOC, ZANTOR_RECORD, ZANTOR_TEST_PAD,
// ZANTOR_VIDEO (sdl_video.cpp) and ZANTOR_AUDIO (sdl_audio.cpp), each explained once, in the
// README ("Developer settings", "Recorded games").
// PrintScreen saves a screenshot (instruments/screenshot.h); the game never sees the key.
#include <SDL.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "host/dos_files.h"
#include "host/pause_clock.h"
#include "host/settings.h"
#include "host/window_options.h"
#include "input/key_hold.h"
#include "input/pad_keys.h"
#include "input/replay.h"
#include "instruments/recorder.h"
#include "instruments/script_play.h"
#include "instruments/step_log.h"
#include "pc/backend.h"
#include "pc/keyboard.h"
#include "pc/observer.h"
#include "pc/tick_clock.h"
#include "platform.h"
#include "sdl/sdl_audio.h"
#include "sdl/sdl_clock.h"
#include "sdl/sdl_events.h"
#include "sdl/sdl_keys.h"
#include "sdl/sdl_pad.h"
#include "sdl/sdl_settings.h"
#include "sdl/sdl_video.h"
#include "sdl/sdl_x11.h"
#include "sdl/sdl_x11_display.h"
#ifdef _WIN32
#include "win32/win_clock.h"
#endif

namespace {

bool spin = false;  // ZANTOR_SPIN: waits never sleep

// --help, --version, or a command line that cannot be followed: answered before any window.
window_options read_options(int argc, char** argv) {
    window_options options;
    if (std::string error; !parse_window_options(argc, argv, options, error)) {
        std::fprintf(stderr, "zantor: %s\nTry 'zantor --help' for the options.\n", error.c_str());
        std::exit(2);
    }
    if (options.help) {
        print_window_help(stdout, settings_path());
        std::exit(0);
    }
    if (options.version) {
        std::printf("zantor %s\n", ZANTOR_VERSION);
        std::exit(0);
    }
    return options;
}

}  // namespace

void platform_start(int argc, char** argv) {
    const window_options options = read_options(argc, argv);
    settings_start(options);
    sdl_audio_set_gain(settings_gain());
    // Started from the wrong folder the game plays without its picture, and nothing can hit.
    dos_report_unreadable("zantor");
    pause_start();
    // A controller's keys take the keyboard's way, so a recording has them too.
    pad_set_key_sink(sdl_key_push);
    if (const char* path = std::getenv("ZANTOR_STEP_LOG")) {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        const std::uint64_t monotonic = static_cast<std::uint64_t>(now.tv_sec) * ns_per_s +
                                        static_cast<std::uint64_t>(now.tv_nsec);
        step_log_attach(path, sdl_clock_ns, monotonic - pause_wall_ns());
    }
    sdl_clock_settings();
    // A replay starts the clock where the runner starts it for the same script.
    if (!options.replay.empty()) {
        std::optional<std::int64_t> seconds;
        if (std::string error; !replay_open(options.replay, error, seconds)) {
            std::fprintf(stderr, "zantor: %s\n", error.c_str());
            std::exit(2);
        }
        if (!std::getenv("ZANTOR_TIME"))
            sdl_clock_fix_start(seconds.value_or(script_default_start_seconds));
    }
    if (const char* s = std::getenv("ZANTOR_SPIN")) spin = std::strcmp(s, "1") == 0;
    if (const char* s = std::getenv("ZANTOR_NO_ALLOC")) pc_alloc_refused = std::strcmp(s, "1") == 0;
    // A recorded session counts the clock as ZANTOR_TIME does, so that the runner's --time
    // (counted from the midnight of that second, not the local one) makes the same game.
    if (const char* path = std::getenv("ZANTOR_RECORD"); path && *path) {
        const std::int64_t seconds = sdl_clock_start_second();
        if (recorder_attach(path, seconds)) {
            sdl_clock_fix_start(seconds);
            key_hold_start();
        }
    }
    sdl_events_start();
    sdl_video_open();
    SDL_StartTextInput();
    sdl_x11_watch(sdl_video_window());
    sdl_audio_open();
    sdl_pad_open();
    sdl_clock_start();
}

void backend_poll() {
    replay_poll(keyboard_push);
    key_hold_poll(backend_clock_ticks());
    sdl_events_take();
}

namespace {

// Sleeps until the machine's clock reaches `deadline` or an event comes; says what it found
// of the display.
display_news wait_until(std::uint64_t deadline) {
    if (spin) return display_news::unknown;
    // Until that tick the speaker does what it does now (the program runs only at ticks, or for
    // a key, which the sound may then hear up to a tick late).
    sdl_audio_settled(deadline);
    // A held controller direction repeats on time, between ticks if need be.
    const std::uint64_t repeat = sdl_pad_repeat(sdl_clock_ns());
    if (repeat < deadline) deadline = repeat;
    std::uint64_t now = sdl_clock_ns();
    if (now >= deadline) return display_news::unknown;
    // On X11 the whole wait is slept on the display's connection, to the nanosecond.
    if (sdl_x11_display_active()) {
        while (now < deadline) {
            if (sdl_x11_display_wait(deadline - now)) return display_news::said;
            if (sdl_signal_seen()) return display_news::unknown;
            now = sdl_clock_ns();
        }
        return display_news::quiet;
    }
    const std::uint64_t remaining_ms = (deadline - now) / 1000000;
    // With a controller present SDL's wait polls every millisecond, which costs more than the
    // rest of the program: the wait is then slept whole, and events are taken at the tick.
    if (remaining_ms >= 2 && !sdl_pad_present()) {
        // Sleep in the event queue so a key or a close request wakes us at once.
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, static_cast<int>(remaining_ms - 1)) == 1) {
            sdl_handle_event(e);
            return display_news::unknown;
        }
        if (sdl_signal_seen()) return display_news::unknown;
        now = sdl_clock_ns();
        if (now >= deadline) return display_news::unknown;
    }
    // The last stretch to the tick is slept precisely.
#ifdef _WIN32
    win_sleep_ns(deadline - now);
#else
    timespec until;
    clock_gettime(CLOCK_MONOTONIC, &until);
    const std::uint64_t abs_ns = static_cast<std::uint64_t>(until.tv_nsec) + (deadline - now);
    until.tv_sec += static_cast<time_t>(abs_ns / 1000000000ull);
    until.tv_nsec = static_cast<long>(abs_ns % 1000000000ull);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
        if (sdl_signal_seen()) return display_news::unknown;
    }
#endif
    return display_news::unknown;
}

}  // namespace

void backend_wait(std::uint64_t tick, bool for_key) {
    // The program has done what it had to: its picture goes out before it sleeps.
    sdl_video_refresh();
    if (!replay_active()) {
        sdl_events_woke(wait_until(ns_of_tick(tick)));
        return;
    }
    std::uint64_t deadline = 0;
    if (replay_wait(tick, for_key, keyboard_push, deadline)) {
        sdl_events_woke(display_news::unknown);
        return;
    }
    sdl_events_woke(wait_until(deadline));
    replay_reached(sdl_clock_ns(), keyboard_push);
}

void backend_video_mode_set(std::uint8_t) {}

void backend_speaker_changed(const speaker_state& state) {
    // A tick handler's writes belong to the moment of its tick, however late the program got
    // round to running it.
    const std::uint64_t at =
        pc_in_tick_handler() ? ns_of_tick(pc_ticks_delivered()) : sdl_clock_ns();
    sdl_clock_sync_audio();
    sdl_audio_speaker(state, at);
}

void backend_exit(int status) {
    sdl_events_ending();
    settings_end();
    sdl_pad_close();
    sdl_audio_close();
    observe_ended(backend_clock_ticks(), true);
    // A window someone else destroyed is left as it is, and with it SDL's video, whose end
    // would destroy it again; the connection to the display closes with the process.
    if (sdl_x11_window_kept()) {
        sdl_video_close();
        sdl_x11_close();
        SDL_Quit();
    }
    std::exit(status);
}
