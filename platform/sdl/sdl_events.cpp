// The window's events: the window's own (close, focus, size, exposure), the keys that are the
// window's rather than the game's (the volume's, Alt+Enter, PrintScreen, Ctrl+C, Pause), signals,
// and the machine's pause while the window is out of sight or the player asks for it.
#include "sdl/sdl_events.h"

#include <time.h>

#include <csignal>
#include <cstdint>

#include "clock/window_clock.h"
#include "host/pause_clock.h"
#include "host/settings.h"
#include "input/pc_keys.h"
#include "instruments/screenshot.h"
#include "pc/backend.h"
#include "pc/observer.h"
#include "platform.h"
#include "sdl/sdl_audio.h"
#include "sdl/sdl_keys.h"
#include "sdl/sdl_pad.h"
#include "sdl/sdl_settings.h"
#include "sdl/sdl_test_pad.h"
#include "sdl/sdl_video.h"
#include "sdl/sdl_x11.h"
#include "sdl/sdl_x11_display.h"

namespace {

volatile std::sig_atomic_t signal_seen = 0;
volatile std::sig_atomic_t ending = 0;
bool quit_asked = false;   // the program has been asked to end, paused or not
bool text_taken = false;   // a bound key was pressed: the character it types is not the game's
bool quiet_queue = false;  // sdl_events_set_quiet

// The program polls for keys and ticks several times a step; the display is looked at once a
// wake, and by a program busy without waiting once a millisecond.
constexpr std::uint64_t look_every_ns = 1000000;
// On X11 SDL's event pump reads the connection four times even when nothing came: it runs when
// the display has sent something, for a while after (SDL finishes a focus change, an input
// method answers, a moment later), and once a second for what SDL does then (the screen saver
// kept off).
constexpr std::uint64_t pump_after_ns = 300000000;
constexpr std::uint64_t pump_every_ns = 1000000000;
bool woke = true;                           // a wait has ended since the last look
display_news news = display_news::unknown;  // what that wait found of the display
std::uint64_t last_look_ns = 0;
std::uint64_t last_pump_ns = 0;
std::uint64_t pump_until_ns = 0;

std::uint64_t monotonic_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1000000000u +
           static_cast<std::uint64_t>(t.tv_nsec);
}

void on_signal(int signal) {
    signal_seen = 1;
    if (ending) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
}

void ask_quit() {
    quit_asked = true;
    pc_request_break();
}

// The speaker falls silent while paused and takes up its note again on resuming, at the
// same moment of the machine's clock.
void paused_or_resumed() {
    const bool paused = pause_active();
    sdl_audio_follow_clock();
    speaker_state sound = speaker_current();
    if (paused) sound.on = false;
    sdl_audio_speaker(sound, window_clock_ns());
    sdl_video_paused(paused);
    if (!paused) sdl_pad_resume(window_clock_ns());
    observe_paused(paused);
}

void set_pause(pause_reason reason, bool on) {
    if (pause_set(reason, on)) paused_or_resumed();
}

void toggle_pause() {
    set_pause(pause_by_player, !(pause_reasons() & pause_by_player));
}

// Ctrl+C, SIGTERM and SIGHUP end the program; Ctrl+Z pauses it, then stops it until `fg`.
void take_signals() {
    if (signal_seen) {
        signal_seen = 0;
        ask_quit();
    }
    if (pause_stop_asked()) {
        set_pause(pause_by_stop, true);
        sdl_video_refresh();
        pause_stop_now();
        set_pause(pause_by_stop, false);
    }
}

void save_screenshot() {
    screenshot_save(pc_video_mode() == video_mode_13h ? bios_frame_memory() : nullptr);
}

// A key the player bound in the settings file, as the key it stands for: the game gets
// exactly that key's codes, so a recording holds the same keys whichever the player pressed.
void bound_key(int binding, bool repeat) {
    static constexpr const char* game_keys[] = {"Left", "Right", "Up", "Down", "Enter", "Esc"};
    switch (binding) {
        case binding_pause:
            if (!repeat) toggle_pause();
            return;
        case binding_mute:
        case binding_volume_down:
        case binding_volume_up:
            settings_sound_key(binding, repeat, pause_wall_ns());
            sdl_audio_set_gain(settings_gain());
            sdl_video_title();
            return;
        case binding_fullscreen:
            if (!repeat) sdl_video_toggle_fullscreen();
            return;
        case binding_screenshot:
            if (!repeat) save_screenshot();
            return;
        default:
            break;
    }
    pc_key code;
    if (pause_active() || !pc_key_named(game_keys[binding], code)) return;
    sdl_key_push(code.ascii, code.scan);
}

}  // namespace

void sdl_events_start() {
    // Our own handlers turn Ctrl+C, SIGTERM and SIGHUP into the program's orderly way out.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
#ifdef SIGHUP
    std::signal(SIGHUP, on_signal);
#endif
#ifdef SIGXFSZ
    // A write past the file-size limit then fails with its reason (EFBIG), named as any
    // failed save is, instead of killing the game.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

bool sdl_signal_seen() {
    return signal_seen != 0;
}

void sdl_events_ending() {
    ending = 1;
}

void sdl_handle_event(const SDL_Event& e) {
    // SDL gives key and text events the window that had the keyboard focus when they came,
    // none while it had not: a key pressed elsewhere, or sent to an unfocused window, is
    // not the player's.
    const Uint32 our_id = SDL_GetWindowID(sdl_video_window());
    if (sdl_pad_event(e, window_clock_ns(), pause_active())) toggle_pause();
    switch (e.type) {
        case SDL_QUIT:
            ask_quit();
            break;
        case SDL_SYSWMEVENT:
            if (sdl_x11_window_gone(e)) ask_quit();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    ask_quit();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    set_pause(pause_by_focus, true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    set_pause(pause_by_focus, false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    set_pause(pause_by_minimise, true);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    sdl_video_resized();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                    if (e.window.event == SDL_WINDOWEVENT_RESTORED)
                        set_pause(pause_by_minimise, false);
                    sdl_video_exposed();
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN: {
            if (e.key.windowID != our_id) break;
            const SDL_Keycode key = e.key.keysym.sym;
            const Uint16 mod = e.key.keysym.mod;
            text_taken = false;
            // Ctrl+C ends the game whatever C is bound to.
            const bool ctrl_c = key == SDLK_c && (mod & KMOD_CTRL);
            if (const int binding = settings_bound(key); binding >= 0 && !ctrl_c) {
                text_taken = true;
                bound_key(binding, e.key.repeat);
                break;
            }
            if (settings_key(key, e.key.repeat, pause_wall_ns())) {
                sdl_audio_set_gain(settings_gain());
                sdl_video_title();
                break;
            }
            if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (mod & KMOD_ALT)) {
                if (!e.key.repeat) sdl_video_toggle_fullscreen();
                break;
            }
            if (key == SDLK_PRINTSCREEN) {
                if (!e.key.repeat) save_screenshot();
                break;
            }
            if (ctrl_c) {
                ask_quit();
                break;
            }
            // The Pause key never reached a program on the PC; here it pauses the machine.
            if (key == SDLK_PAUSE) {
                if (!e.key.repeat) toggle_pause();
                break;
            }
            if (pause_active()) break;
            std::uint8_t ascii = 0;
            std::uint8_t scan = 0;
            // Repeats come at the system's rate and go in like presses, as on the PC.
            if (sdl_key_special(key, mod, ascii, scan)) sdl_key_push(ascii, scan);
            break;
        }
        case SDL_TEXTINPUT:
            if (e.text.windowID != our_id || pause_active() || text_taken) {
                text_taken = false;
                break;
            }
            sdl_key_text(e.text.text);
            break;
        default:
            break;
    }
}

void sdl_events_set_quiet(bool quiet) {
    quiet_queue = quiet;
}

void sdl_events_woke(display_news found) {
    woke = true;
    if (news != display_news::said) news = found;
}

namespace {

// Takes the events that came: SDL's pump fetches them from the display and the controllers,
// and the queue is emptied without pumping again. A quiet queue (sdl_events_set_quiet) is only
// emptied.
void take_events(std::uint64_t now) {
    bool pump = !quiet_queue;
    if (sdl_x11_display_active()) {
        const bool said =
            news == display_news::unknown ? sdl_x11_display_pending() : news == display_news::said;
        if (said) pump_until_ns = now + pump_after_ns;
        pump = said || now < pump_until_ns || now - last_pump_ns >= pump_every_ns;
    }
    news = display_news::unknown;
    if (pump) {
        SDL_PumpEvents();
        last_pump_ns = now;
    } else if (sdl_pad_present()) {
        // A controller's news, which a pump would have brought; one plugged in is found at
        // the pump once a second.
        SDL_JoystickUpdate();
    }
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        sdl_handle_event(e);
}

// While paused: sleeps until an event comes or `ms` pass.
void wait_paused(int ms) {
    if (sdl_x11_display_active()) {
        sdl_events_woke(sdl_x11_display_wait(static_cast<std::uint64_t>(ms) * 1000000u)
                            ? display_news::said
                            : display_news::quiet);
        return;
    }
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, ms) == 1) sdl_handle_event(e);
}

}  // namespace

void sdl_events_take() {
    take_signals();
    if (sdl_x11_window_gone()) ask_quit();
    const std::uint64_t now = monotonic_ns();
    const bool after_wait = woke;
    if (!woke && now - last_look_ns < look_every_ns) return;
    woke = false;
    last_look_ns = now;
    sdl_test_pad_input();
    take_events(now);
    take_signals();
    if (sdl_x11_window_gone()) ask_quit();
    if (!pause_active()) sdl_pad_repeat(window_clock_ns());
    // A program busy between ticks still has its sound made as far as it has come; after a
    // wait, the wait has made it up to the tick.
    if (!pause_active() && !after_wait) sdl_audio_settled(window_clock_ns());
    sdl_video_title();
    sdl_video_refresh();
    // While paused nothing of the program runs: no tick, no step, no key. The wait wakes
    // now and then to see to signals and the test controller, which wake no event.
    bool paused = false;
    while (pause_active() && !quit_asked) {
        paused = true;
        quiet_queue = false;  // a paused wait looks at every message
        if (sdl_pad_present())
            SDL_Delay(20);
        else
            wait_paused(100);
        sdl_test_pad_input();
        take_events(monotonic_ns());
        take_signals();
        if (sdl_x11_window_gone()) ask_quit();
        sdl_video_title();
        sdl_video_refresh();
    }
    // Resumed: the next poll looks again.
    if (paused) woke = true;
}
