// The window backend: the machine in a window with the real clock, the keyboard, game
// controllers and the speaker through the audio device. Its jobs each have a file: the events
// (sdl_events), the keys (sdl_keys), the picture (sdl_video), the sound (sdl_audio),
// controllers (sdl_pad, and sdl_test_pad for the tests) and X11's ways out (sdl_x11), with
// the clock in clock/window_clock; here they are started, polled, waited for and ended.
//
// The command line (host/window_options.h) and the settings that last (sdl_settings.h) are
// read at start; --replay plays a key script as the input (input/replay.h).
//
// Settings for developers only, read from the environment at start (the game has none):
// ZANTOR_SPIN, ZANTOR_TIME, ZANTOR_NO_ALLOC, ZANTOR_TEST_PAD, ZANTOR_VIDEO (sdl_video.cpp) and
// ZANTOR_AUDIO (sdl_audio.cpp), each explained once, in docs/development.md ("Developer
// settings"), and ZANTOR_NAME=FILE for each instrument of the table (instruments/instruments.h).
// PrintScreen saves a screenshot (instruments/screenshot.h); the game never sees the key.
#include <SDL.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "clock/window_clock.h"
#include "host/dos_files.h"
#include "host/pause_clock.h"
#include "host/player_message.h"
#include "host/settings.h"
#include "host/window_options.h"
#include "input/key_hold.h"
#include "input/pad_keys.h"
#include "input/replay.h"
#include "input/script_play.h"
#include "instruments/instruments.h"
#include "pc/backend.h"
#include "pc/keyboard.h"
#include "pc/observer.h"
#include "pc/tick_clock.h"
#include "platform.h"
#include "sdl/sdl_audio.h"
#include "sdl/sdl_events.h"
#include "sdl/sdl_keys.h"
#include "sdl/sdl_pad.h"
#include "sdl/sdl_settings.h"
#include "sdl/sdl_test_pad.h"
#include "sdl/sdl_video.h"
#include "sdl/sdl_x11.h"
#include "sdl/sdl_x11_display.h"
#ifdef _WIN32
#include "win32/win_clock.h"
#include "win32/win_start.h"
#endif

namespace {

bool spin = false;  // ZANTOR_SPIN: waits never sleep

// --help, --version, or a command line that cannot be followed: answered before any window.
window_options read_options(int argc, char** argv) {
    window_options options;
    if (std::string error; !parse_window_options(argc, argv, options, error)) {
        player_message(message_weight::stops_start, error, "Try 'zantor --help' for the options.");
        std::exit(2);
    }
    if (options.help) {
        std::string lines;  // the instruments' variables, from their table
        for (std::size_t i = 0; i < instrument_count; ++i)
            if (instruments[i].backends & on_window) {
                std::string variable = instrument_variable(instruments[i]) + "=FILE";
                variable.resize(variable.size() < 22 ? 22 : variable.size(), ' ');
                lines += "  " + variable + " " + instruments[i].summary + "\n";
            }
        print_window_help(stdout, settings_path(), lines);
        std::exit(0);
    }
    if (options.version) {
        std::printf("zantor %s\n", ZANTOR_VERSION);
        std::exit(0);
    }
    return options;
}

// ZANTOR_NAME=FILE attaches each instrument of the table that the window has; one that cannot
// write its file is named on standard error, and the game plays without it.
void attach_instruments() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t monotonic =
        static_cast<std::uint64_t>(now.tv_sec) * ns_per_s + static_cast<std::uint64_t>(now.tv_nsec);
    const instrument_context context{window_clock_ns, monotonic - pause_wall_ns(),
                                     window_clock_start_second()};
    for (std::size_t i = 0; i < instrument_count; ++i) {
        const instrument& row = instruments[i];
        const char* path = std::getenv(instrument_variable(row).c_str());
        if (!(row.backends & on_window) || !path || !*path) continue;
        if (std::string error; !instrument_attach(row, path, context, error)) {
            player_message(message_weight::note, error);
            continue;
        }
        // A recorded session counts the clock as ZANTOR_TIME does, so that the runner's --time
        // (counted from the midnight of that second, not the local one) makes the same game.
        if (row.records_keys) {
            window_clock_fix_start(context.start_seconds);
            key_hold_start();
        }
    }
}

// The only file the game reads is its picture, BIN\BG.PCX, from the current folder as on DOS:
// started from another folder it plays without it, and nothing can hit.
void picture_unreadable(const std::string& path, const char* reason) {
    std::string detail;
#ifdef _WIN32
    detail =
        "ZANTOR reads its picture, BIN\\BG.PCX, in the folder it is started in. Start zantor.exe "
        "in the folder it was unpacked or installed into (for a shortcut, make that its "
        "\"Start in\" folder).";
#endif
    player_message(message_weight::spoils_start, "cannot read " + path + ": " + reason, detail);
}

}  // namespace

void platform_start(int argc, char** argv) {
#ifdef _WIN32
    win_attach_console();
    const std::vector<std::string> arguments = win_arguments();
    std::vector<char*> wide_argv;
    for (const std::string& a : arguments) wide_argv.push_back(const_cast<char*>(a.c_str()));
    wide_argv.push_back(nullptr);
    if (!arguments.empty()) {
        argc = static_cast<int>(arguments.size());
        argv = wide_argv.data();
    }
#endif
    const window_options options = read_options(argc, argv);
    settings_start(options);
    sdl_audio_set_gain(settings_gain());
    dos_report_unreadable("zantor", picture_unreadable);
    pause_start();
    // A controller's keys take the keyboard's way, so a recording has them too.
    pad_set_key_sink(sdl_key_push);
    window_clock_settings();
    // A replay starts the clock where the runner starts it for the same script.
    if (!options.replay.empty()) {
        std::optional<std::int64_t> seconds;
        if (std::string error; !replay_open(options.replay, error, seconds)) {
            player_message(message_weight::stops_start, error);
            std::exit(2);
        }
        if (!std::getenv("ZANTOR_TIME"))
            window_clock_fix_start(seconds.value_or(script_default_start_seconds));
    }
    if (const char* s = std::getenv("ZANTOR_SPIN")) spin = std::strcmp(s, "1") == 0;
    if (const char* s = std::getenv("ZANTOR_NO_ALLOC")) pc_alloc_refused = std::strcmp(s, "1") == 0;
    attach_instruments();
    sdl_events_start();
    sdl_video_open();
    SDL_StartTextInput();
    sdl_x11_watch(sdl_video_window());
    sdl_audio_open();
    sdl_pad_open();
    sdl_test_pad_open();
    window_clock_start();
}

void backend_poll() {
    // The clock first, so that what a replay's keys go in with is recorded at their tick.
    const std::uint64_t now = backend_clock_ticks();
    observe_clock_read(now);
    replay_poll(keyboard_push);
    key_hold_poll(now);
    sdl_events_take();
}

namespace {

// A replay's stall is one long wait, slept a slice at a time: a signal, which wakes no event, is
// answered within a slice, and the sound is written no further ahead than one.
constexpr std::uint64_t wait_slice_ns = 100000000;

// Sleeps until the machine's clock reaches `deadline` (at most a slice away) or an event comes;
// says what it found of the display.
display_news wait_slice(std::uint64_t deadline) {
    // Until that moment the speaker does what it does now (the program runs only at ticks, or
    // for a key, which the sound may then hear up to a tick late).
    sdl_audio_settled(deadline);
    // A held controller direction repeats on time, between ticks if need be.
    const std::uint64_t repeat = sdl_pad_repeat(window_clock_ns());
    if (repeat < deadline) deadline = repeat;
    std::uint64_t now = window_clock_ns();
    if (now >= deadline) return display_news::unknown;
#ifdef _WIN32
    // SDL's event wait on Windows ends on a message timer, at the system's timer tick (15.6 ms
    // apart unless raised): the wait is win_clock's, with the system's timer at 1 ms, or a
    // message's instead.
    // Messages that are no event of SDL's (a repaint) wait on. Ended at the deadline with none
    // queued, the polls till the next wait need not look for any.
    while (!sdl_pad_present() && now < deadline) {
        if (!win_wait_message_ns(deadline - now)) {
            sdl_events_set_quiet(true);
            return display_news::unknown;
        }
        SDL_Event e;
        if (SDL_PollEvent(&e) == 1) {
            sdl_handle_event(e);
            return display_news::unknown;
        }
        if (sdl_signal_seen()) return display_news::unknown;
        now = window_clock_ns();
    }
    if (now < deadline) win_sleep_ns(deadline - now);
#else
    // On X11 the whole wait is slept on the display's connection, to the nanosecond.
    if (sdl_x11_display_active()) {
        while (now < deadline) {
            if (sdl_x11_display_wait(deadline - now)) return display_news::said;
            if (sdl_signal_seen()) return display_news::unknown;
            now = window_clock_ns();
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
        now = window_clock_ns();
        if (now >= deadline) return display_news::unknown;
    }
    // The last stretch to the tick is slept precisely.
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

// Sleeps until the machine's clock reaches `deadline`, or an event or a signal comes; says
// what the last slice found of the display.
display_news wait_until(std::uint64_t deadline) {
    if (spin) return display_news::unknown;
    display_news news = display_news::unknown;
    for (;;) {
        const std::uint64_t now = window_clock_ns();
        if (now >= deadline) return news;
        const std::uint64_t until = deadline - now > wait_slice_ns ? now + wait_slice_ns : deadline;
        news = wait_slice(until);
        // Woken before the slice's end: an event, a signal or a controller's repeat is due.
        if (until == deadline || sdl_signal_seen() || window_clock_ns() < until) return news;
    }
}

}  // namespace

void backend_wait(std::uint64_t tick, bool for_key) {
    // Every wait looks at the system's messages again, however soon it ends.
    sdl_events_set_quiet(false);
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
    replay_reached(window_clock_ns(), keyboard_push);
}

void backend_video_mode_set(std::uint8_t) {}

void backend_speaker_changed(const speaker_state& state) {
    // A tick handler's writes belong to the moment of its tick, however late the program got
    // round to running it.
    const std::uint64_t at =
        pc_in_tick_handler() ? ns_of_tick(pc_ticks_delivered()) : window_clock_ns();
    sdl_audio_follow_clock();
    sdl_audio_speaker(state, at);
}

void backend_exit(int status) {
    sdl_events_ending();
    settings_end();
    sdl_pad_close();
    sdl_test_pad_close();
    sdl_audio_close();
    observe_ended(backend_clock_ticks(), true);
    // A file that could not be written whole is said; the status stays the game's.
    instruments_written("zantor");
    // A window someone else destroyed is left as it is, and with it SDL's video, whose end
    // would destroy it again; the connection to the display closes with the process.
    if (sdl_x11_window_kept()) {
        sdl_video_close();
        sdl_x11_close();
        SDL_Quit();
    }
    std::exit(status);
}
