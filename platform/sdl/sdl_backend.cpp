// The window backend: the frame memory in a window at the 4:3 shape of a monitor of the
// time, the real clock, the keyboard, and the speaker through the audio device.
//
// The picture is scaled on the CPU straight into the window's own pixels, and only the parts
// of the frame memory that changed since the last look are redrawn and sent to the display.
// A game step changes a few enemies' worth of pixels, so the window costs next to nothing,
// also on displays without a GPU (a software renderer would redraw the whole window each time).
//
// Settings for developers only, read from the environment at start (the game has none):
//   ZANTOR_STEP_LOG=FILE  one line per event, for measuring the pacing: "start NS", the
//                         monotonic clock at start, so that other clocks can be lined up with
//                         the log; "copy NS TICK BIOS" for each block copy into the frame memory
//                         (the end of a game step), "key NS TICK BIOS" for each key from the
//                         keyboard that went into the keyboard buffer, "sound NS TICK BIOS ON
//                         DIVISOR" for each write to the speaker that may sound (NS the moment
//                         it belongs to), "pause NS TICK BIOS" and "resume NS TICK BIOS" when
//                         the machine pauses and resumes, "show NS" each time the window's
//                         picture is updated. NS is nanoseconds since start on the machine's
//                         clock (the monotonic clock less the time paused or stopped), TICK the
//                         ticks elapsed by then, BIOS the BIOS tick count.
//   ZANTOR_SPIN=1         waits never sleep: the program polls without pause, as on the PC,
//                         to compare what sleeping saves.
//   ZANTOR_TIME=S         the clock reads S seconds since 1970 at start, as the headless
//                         runner's --time S: the same seed and the same BIOS tick count, so
//                         the same keys at the same ticks make the runner's game.
//   ZANTOR_NO_ALLOC=1     every memory allocation fails, as the runner's --no-alloc: the game
//                         draws straight into the frame memory.
//   ZANTOR_RECORD=FILE    the session as a key script for the headless runner (sdl_capture.h).
//   ZANTOR_TEST_PAD=FIFO  a virtual game controller driven by the lines written to FIFO (see
//                         sdl/sdl_pad.cpp), so that a test plays through SDL's controller path.
// PrintScreen saves a screenshot (sdl_capture.h); the game never sees the key.
#include <SDL.h>
#include <time.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/palette.h"
#include "pc/backend.h"
#include "pc/keyboard.h"
#include "pc/pad_keys.h"
#include "pc/tick_clock.h"
#include "platform.h"
#include "sdl/sdl_audio.h"
#include "sdl/sdl_capture.h"
#include "sdl/sdl_pad.h"
#include "sdl/sdl_pause.h"
#include "sdl/sdl_x11.h"
#ifdef _WIN32
#include "win32/win_clock.h"
#include "win32/win_message.h"
#endif
#include "video/scaler.h"

namespace {

constexpr int screen_w = frame_w;
constexpr int screen_h = frame_h;
constexpr int screen_bytes = screen_w * screen_h;

// The frame memory is compared in tiles of this size to find what to redraw: small enough that
// a moving sprite brings little else with it.
constexpr int tile_w = 8;
constexpr int tile_h = 4;
constexpr int tiles_x = screen_w / tile_w;
constexpr int tiles_y = screen_h / tile_h;

SDL_Window* window = nullptr;
SDL_Surface* surface = nullptr;  // the window's pixels, fetched again after a change of size
SDL_Surface* shadow = nullptr;   // drawn into instead when the window's format is not 32-bit
SDL_Rect picture;                // where the 4:3 picture lies in the window, black around it
frame_scaler scaler;
std::uint32_t colour_of[256];  // palette index to pixel value in the format drawn into
std::uint32_t dimmed_of[256];  // the same at half the brightness, shown while paused
const std::uint32_t (*colours)[256] = &colour_of;

std::uint8_t shown[screen_bytes];  // the frame memory as the window shows it
bool new_surface = true;           // the window changed size: its pixels must be fetched again
bool redraw_all = true;            // draw every pixel again
bool push_all = false;             // exposed: the pixels are right but must be sent again

std::int64_t start_seconds = 0;  // ZANTOR_TIME, when set
bool fixed_time = false;
bool spin = false;
std::FILE* step_log = nullptr;

volatile std::sig_atomic_t signal_seen = 0;
bool quit_asked = false;          // the program has been asked to end, paused or not
std::uint64_t audio_shifted = 0;  // how much of the clock's skipped time the sound has been told

void on_signal(int) {
    signal_seen = 1;
}

std::uint64_t elapsed_ns() {
    return pause_clock_ns();
}

void log_event(const char* what, bool with_tick) {
    if (!step_log) return;
    const std::uint64_t now = elapsed_ns();
    if (with_tick)
        std::fprintf(step_log, "%s %llu %llu %lu\n", what, static_cast<unsigned long long>(now),
                     static_cast<unsigned long long>(ticks_at(now)),
                     static_cast<unsigned long>(pc_bios_count()));
    else
        std::fprintf(step_log, "%s %llu\n", what, static_cast<unsigned long long>(now));
}

// Said on standard error, and where a program started from the desktop has none, in a box.
[[noreturn]] void fail_start_with(const char* text) {
    std::fprintf(stderr, "zantor: %s\n", text);
#ifdef _WIN32
    win_show_if_no_console(text);
#endif
    std::exit(1);
}

[[noreturn]] void fail_start(const char* what) {
    char text[512];
    std::snprintf(text, sizeof text, "%s: %s", what, SDL_GetError());
    fail_start_with(text);
}

// Three times 320 x 240, or the largest 4:3 window that fits the screen, title bar included.
void default_window_size(int& w, int& h) {
    w = aspect_w * 3;
    h = aspect_h * 3;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
    const int fit_h = usable.h - 40;
    if (w <= usable.w && h <= fit_h) return;
    int k = usable.w / 4 < fit_h / 3 ? usable.w / 4 : fit_h / 3;
    if (k < aspect_h / 3) k = aspect_h / 3;
    w = 4 * k;
    h = 3 * k;
}

SDL_Surface* canvas() {
    return shadow ? shadow : surface;
}

bool has_byte_channels(const SDL_PixelFormat* f) {
    return f->BytesPerPixel == 4 && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0 &&
           f->Rshift % 8 == 0 && f->Gshift % 8 == 0 && f->Bshift % 8 == 0;
}

// Takes the window's pixels as they are after a change of size and lays the picture out. The
// surface has the window's size in pixels, so on a high-density display the picture is drawn
// at the display's own resolution.
bool acquire_surface() {
    surface = SDL_GetWindowSurface(window);
    if (!surface) return false;
    if (shadow) SDL_FreeSurface(shadow);
    shadow = nullptr;
    if (!has_byte_channels(surface->format)) {
        shadow =
            SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888);
        if (!shadow) return false;
    }
    const SDL_Surface* c = canvas();
    for (int i = 0; i < 256; ++i) {
        const auto& v = vga_default_palette[static_cast<std::size_t>(i)];
        const std::uint8_t r = dac_to_8bit(v[0]);
        const std::uint8_t g = dac_to_8bit(v[1]);
        const std::uint8_t b = dac_to_8bit(v[2]);
        colour_of[i] = SDL_MapRGB(c->format, r, g, b);
        dimmed_of[i] =
            SDL_MapRGB(c->format, paused_channel(r), paused_channel(g), paused_channel(b));
    }
    const picture_rect r = fit_picture(c->w, c->h);
    picture = SDL_Rect{r.x, r.y, r.w, r.h};
    scaler_layout(scaler, picture.w, picture.h);
    return true;
}

// Draws the window pixels that show frame pixels [x0, x1) x [y0, y1) and gives their rectangle.
SDL_Rect draw_region(int x0, int y0, int x1, int y1) {
    SDL_Surface* c = canvas();
    auto* origin = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(c->pixels) +
                                                    picture.y * c->pitch) +
                   picture.x;
    const picture_rect r =
        scaler_draw(scaler, shown, *colours, origin, c->pitch / 4, x0, y0, x1, y1);
    return SDL_Rect{picture.x + r.x, picture.y + r.y, r.w, r.h};
}

// Sends the drawn rectangles to the display.
void push(const SDL_Rect* rects, int count) {
    if (shadow)
        for (int i = 0; i < count; ++i) {
            SDL_Rect r = rects[i];
            SDL_BlitSurface(shadow, &r, surface, &r);
        }
    SDL_UpdateWindowSurfaceRects(window, rects, count);
    log_event("show", false);
}

// Rectangles of frame tiles: runs of changed tiles along a tile row, each joined with the run
// of the same columns on the row above when there is one.
struct region {
    int tx0, tx1, ty0, ty1;
};
region regions[tiles_x * tiles_y];
SDL_Rect drawn[tiles_x * tiles_y];

// Marks the tiles where `frame` differs from what is shown; gives how many there are.
int find_changes(const std::uint8_t* frame, bool (&dirty)[tiles_y][tiles_x]) {
    int count = 0;
    for (int y = 0; y < screen_h; ++y) {
        const int at = y * screen_w;
        if (std::memcmp(shown + at, frame + at, screen_w) == 0) continue;
        for (int t = 0; t < tiles_x; ++t) {
            bool& d = dirty[y / tile_h][t];
            if (!d && std::memcmp(shown + at + t * tile_w, frame + at + t * tile_w, tile_w) != 0) {
                d = true;
                ++count;
            }
        }
    }
    return count;
}

int changed_regions(const bool (&dirty)[tiles_y][tiles_x]) {
    int count = 0;
    int above[tiles_x];  // the region whose run began at this column on the row above, or -1
    int here[tiles_x];
    for (int& i : above) i = -1;
    for (int ty = 0; ty < tiles_y; ++ty) {
        for (int& i : here) i = -1;
        for (int tx = 0; tx < tiles_x;) {
            if (!dirty[ty][tx]) {
                ++tx;
                continue;
            }
            const int begin = tx;
            while (tx < tiles_x && dirty[ty][tx]) ++tx;
            int i = above[begin];
            if (i >= 0 && regions[i].tx1 == tx) {
                regions[i].ty1 = ty + 1;
            } else {
                i = count++;
                regions[i] = region{begin, tx, ty, ty + 1};
            }
            here[begin] = i;
        }
        std::memcpy(above, here, sizeof above);
    }
    return count;
}

// Brings the window up to date with the frame memory (blank outside the graphics mode).
void refresh_picture() {
    static const std::uint8_t blank[screen_bytes] = {};
    const std::uint8_t* frame = pc_video_mode() == video_mode_13h ? bios_frame_memory() : blank;
    if (!new_surface && !redraw_all && !push_all && std::memcmp(shown, frame, screen_bytes) == 0)
        return;

    bool dirty[tiles_y][tiles_x] = {};
    // Past a quarter of the screen one rectangle is cheaper than many.
    if (!redraw_all && find_changes(frame, dirty) > tiles_x * tiles_y / 4) redraw_all = true;
    if (new_surface) {
        if (!acquire_surface()) return;
        new_surface = false;
        redraw_all = true;
    }
    std::memcpy(shown, frame, screen_bytes);

    SDL_Surface* c = canvas();
    if (SDL_MUSTLOCK(c) && SDL_LockSurface(c) != 0) return;
    int count = 0;
    if (redraw_all) {
        SDL_FillRect(c, nullptr, SDL_MapRGB(c->format, 0, 0, 0));
        if (picture.w > 0 && picture.h > 0) draw_region(0, 0, screen_w, screen_h);
    } else if (picture.w > 0 && picture.h > 0) {
        count = changed_regions(dirty);
        for (int i = 0; i < count; ++i) {
            const region& g = regions[i];
            drawn[i] = draw_region(g.tx0 * tile_w, g.ty0 * tile_h, g.tx1 * tile_w, g.ty1 * tile_h);
        }
    }
    if (SDL_MUSTLOCK(c)) SDL_UnlockSurface(c);
    if (redraw_all || push_all) {
        const SDL_Rect whole{0, 0, c->w, c->h};
        push(&whole, 1);
    } else if (count > 0) {
        push(drawn, count);
    }
    redraw_all = push_all = false;
}

// PC scan codes of the keys that give no character, and their DOS character codes (0 for an
// extended key, which DOS delivers as 0 followed by the scan code).
bool special_key(SDL_Keycode key, Uint16 mod, std::uint8_t& ascii, std::uint8_t& scan) {
    struct entry {
        SDL_Keycode key;
        std::uint8_t ascii;
        std::uint8_t scan;
    };
    static constexpr entry table[] = {
        {SDLK_RETURN, 13, 0x1C},   {SDLK_KP_ENTER, 13, 0x1C}, {SDLK_ESCAPE, 27, 0x01},
        {SDLK_BACKSPACE, 8, 0x0E}, {SDLK_TAB, 9, 0x0F},       {SDLK_UP, 0, 72},
        {SDLK_DOWN, 0, 80},        {SDLK_LEFT, 0, 75},        {SDLK_RIGHT, 0, 77},
        {SDLK_HOME, 0, 71},        {SDLK_END, 0, 79},         {SDLK_PAGEUP, 0, 73},
        {SDLK_PAGEDOWN, 0, 81},    {SDLK_INSERT, 0, 82},      {SDLK_DELETE, 0, 83},
        {SDLK_F1, 0, 59},          {SDLK_F2, 0, 60},          {SDLK_F3, 0, 61},
        {SDLK_F4, 0, 62},          {SDLK_F5, 0, 63},          {SDLK_F6, 0, 64},
        {SDLK_F7, 0, 65},          {SDLK_F8, 0, 66},          {SDLK_F9, 0, 67},
        {SDLK_F10, 0, 68},
    };
    // With Num Lock off the keypad is a second set of cursor keys; with it on, its digits
    // arrive as text.
    static constexpr entry keypad[] = {
        {SDLK_KP_8, 0, 72}, {SDLK_KP_2, 0, 80},      {SDLK_KP_4, 0, 75}, {SDLK_KP_6, 0, 77},
        {SDLK_KP_7, 0, 71}, {SDLK_KP_1, 0, 79},      {SDLK_KP_9, 0, 73}, {SDLK_KP_3, 0, 81},
        {SDLK_KP_0, 0, 82}, {SDLK_KP_PERIOD, 0, 83},
    };
    for (const auto& e : table) {
        if (e.key == key) {
            ascii = e.ascii;
            scan = e.scan;
            return true;
        }
    }
    if (mod & KMOD_NUM) return false;
    for (const auto& e : keypad) {
        if (e.key == key) {
            ascii = e.ascii;
            scan = e.scan;
            return true;
        }
    }
    return false;
}

bool push_to_buffer(std::uint8_t ascii, std::uint8_t scan) {
    const bool taken = keyboard_push(ascii, scan);
    if (taken) log_event("key", true);
    return taken;
}

void push_key(std::uint8_t ascii, std::uint8_t scan) {
    if (!capture_hold_key(ascii, scan)) push_to_buffer(ascii, scan);
}

void toggle_fullscreen() {
    const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    new_surface = true;
}

void ask_quit() {
    quit_asked = true;
    pc_request_break();
}

// The sound hears of the time the clock has skipped before any change made after it.
void sync_audio_clock() {
    const std::uint64_t skipped = pause_excluded_ns();
    if (skipped == audio_shifted) return;
    sdl_audio_shift(skipped - audio_shifted);
    audio_shifted = skipped;
}

// The speaker falls silent while paused and takes up its note again on resuming, at the
// same moment of the machine's clock.
void paused_or_resumed() {
    const bool paused = pause_active();
    sync_audio_clock();
    speaker_state sound = speaker_current();
    if (paused) sound.on = false;
    sdl_audio_speaker(sound, elapsed_ns());
    SDL_SetWindowTitle(window, paused ? "ZANTOR (paused)" : "ZANTOR");
    colours = paused ? &dimmed_of : &colour_of;
    redraw_all = true;
    if (!paused) sdl_pad_resume(elapsed_ns());
    log_event(paused ? "pause" : "resume", true);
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
        refresh_picture();
        pause_stop_now();
        set_pause(pause_by_stop, false);
    }
}

void handle_event(const SDL_Event& e) {
    // SDL gives key and text events the window that had the keyboard focus when they came,
    // none while it had not: a key pressed elsewhere, or sent to an unfocused window, is
    // not the player's.
    const Uint32 our_id = SDL_GetWindowID(window);
    if (sdl_pad_event(e, elapsed_ns(), pause_active())) toggle_pause();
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
                    new_surface = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                    if (e.window.event == SDL_WINDOWEVENT_RESTORED)
                        set_pause(pause_by_minimise, false);
                    push_all = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN: {
            if (e.key.windowID != our_id) break;
            const SDL_Keycode key = e.key.keysym.sym;
            const Uint16 mod = e.key.keysym.mod;
            if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (mod & KMOD_ALT)) {
                if (!e.key.repeat) toggle_fullscreen();
                break;
            }
            if (key == SDLK_PRINTSCREEN) {
                if (!e.key.repeat)
                    capture_screenshot(pc_video_mode() == video_mode_13h ? bios_frame_memory()
                                                                         : nullptr);
                break;
            }
            if (key == SDLK_c && (mod & KMOD_CTRL)) {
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
            if (special_key(key, mod, ascii, scan)) push_key(ascii, scan);
            break;
        }
        case SDL_TEXTINPUT:
            if (e.text.windowID != our_id || pause_active()) break;
            // Characters come from text input, so Shift, Caps Lock and the keyboard layout
            // are the system's.
            for (const char* p = e.text.text; *p; ++p) {
                const auto c = static_cast<unsigned char>(*p);
                if (c >= 32 && c < 127) push_key(c, 0);
            }
            break;
        default:
            break;
    }
}

}  // namespace

void platform_start(int, char**) {
    pause_start();
    // A controller's keys take the keyboard's way, so a recording has them too.
    pad_set_key_sink(push_key);
    if (const char* path = std::getenv("ZANTOR_STEP_LOG")) {
        step_log = std::fopen(path, "w");
        // A line at a time, so that a test can read it while the game runs.
        if (step_log) std::setvbuf(step_log, nullptr, _IOLBF, 0);
        if (!step_log) std::fprintf(stderr, "zantor: cannot write %s\n", path);
        if (step_log) {
            timespec now;
            clock_gettime(CLOCK_MONOTONIC, &now);
            const std::uint64_t monotonic = static_cast<std::uint64_t>(now.tv_sec) * ns_per_s +
                                            static_cast<std::uint64_t>(now.tv_nsec);
            std::fprintf(step_log, "start %llu\n",
                         static_cast<unsigned long long>(monotonic - pause_wall_ns()));
        }
    }
    if (const char* s = std::getenv("ZANTOR_SPIN")) spin = std::strcmp(s, "1") == 0;
    if (const char* s = std::getenv("ZANTOR_NO_ALLOC")) pc_alloc_refused = std::strcmp(s, "1") == 0;
    if (const char* s = std::getenv("ZANTOR_TIME")) {
        fixed_time = true;
        start_seconds = std::strtoll(s, nullptr, 10);
    }
    // A recorded session counts the clock as ZANTOR_TIME does, so that the runner's --time
    // (counted from the midnight of that second, not the local one) makes the same game.
    if (capture_record_open()) {
        if (!fixed_time) start_seconds = static_cast<std::int64_t>(time(nullptr));
        fixed_time = true;
        capture_record_time(start_seconds);
    }
    // Our own handlers turn Ctrl+C, SIGTERM and SIGHUP into the program's orderly way out.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
#ifdef SIGHUP
    std::signal(SIGHUP, on_signal);
#endif

    // A window on the desktop or nothing: left to itself SDL falls back to drawing off screen,
    // and a game nobody can see would seem to hang.
#ifndef _WIN32
    if (!std::getenv("SDL_VIDEODRIVER")) {
        const bool x11 = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
        const bool wayland = std::getenv("WAYLAND_DISPLAY") && *std::getenv("WAYLAND_DISPLAY");
        if (!x11 && !wayland) {
            std::fprintf(stderr, "zantor: cannot open a window: no display (DISPLAY is not set)\n");
            std::exit(1);
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland");
    }
#endif
    sdl_x11_prepare();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
#ifdef _WIN32
        fail_start("cannot open a window");
#endif
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) display = std::getenv("WAYLAND_DISPLAY");
        char text[512];
        std::snprintf(text, sizeof text, "cannot open a window on display %s: %s",
                      display ? display : "(none)", SDL_GetError());
        fail_start_with(text);
    }
    // On X11 the window's pixels are shared memory the server reads directly; SDL would
    // otherwise put an OpenGL texture in between, which without a GPU costs more than all
    // the rest of the program together.
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver && !std::strcmp(driver, "x11"))
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int w = 0;
    int h = 0;
    default_window_size(w, h);
    window = SDL_CreateWindow("ZANTOR", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) fail_start("cannot open a window");
    SDL_SetWindowMinimumSize(window, aspect_w, aspect_h);
    if (!acquire_surface()) fail_start("cannot draw in the window");
    SDL_StartTextInput();
    sdl_x11_watch(window);
    sdl_audio_open();
    sdl_pad_open();

    // The BIOS counts ticks from the midnight of the PC's clock: local midnight for the real
    // clock, and for ZANTOR_TIME the midnight the headless runner counts from for the same
    // --time (the day of S seconds since 1970), so both make the same tick word.
    if (fixed_time) {
        pc_set_start_seconds(start_seconds);
    } else {
        timespec wall;
        clock_gettime(CLOCK_REALTIME, &wall);
        start_seconds = static_cast<std::int64_t>(wall.tv_sec);
        tm local;
        const time_t seconds = wall.tv_sec;
        localtime_r(&seconds, &local);
        pc_set_start_time_of_day(
            (static_cast<std::uint64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) *
                ns_per_s +
            static_cast<std::uint64_t>(wall.tv_nsec));
    }
}

std::uint64_t backend_clock_ticks() {
    return ticks_at(elapsed_ns());
}

void backend_poll() {
    capture_poll(push_to_buffer);
    SDL_Event e;
    sdl_pad_test_input();
    while (SDL_PollEvent(&e)) handle_event(e);
    take_signals();
    if (sdl_x11_window_gone()) ask_quit();
    if (!pause_active()) sdl_pad_repeat(elapsed_ns());
    // A program busy between ticks still has its sound made as far as it has come.
    if (!pause_active()) sdl_audio_settled(elapsed_ns());
    refresh_picture();
    // While paused nothing of the program runs: no tick, no step, no key. The wait wakes
    // now and then to see to signals and the test controller, which wake no event.
    while (pause_active() && !quit_asked) {
        if (sdl_pad_present())
            SDL_Delay(20);
        else if (SDL_WaitEventTimeout(&e, 100) == 1)
            handle_event(e);
        sdl_pad_test_input();
        while (SDL_PollEvent(&e)) handle_event(e);
        take_signals();
        if (sdl_x11_window_gone()) ask_quit();
        refresh_picture();
    }
}

void backend_wait(std::uint64_t tick, bool) {
    if (spin) return;
    std::uint64_t deadline = ns_of_tick(tick);
    // Until that tick the speaker does what it does now (the program runs only at ticks, or for
    // a key, which the sound may then hear up to a tick late).
    sdl_audio_settled(deadline);
    // A held controller direction repeats on time, between ticks if need be.
    const std::uint64_t repeat = sdl_pad_repeat(elapsed_ns());
    if (repeat < deadline) deadline = repeat;
    std::uint64_t now = elapsed_ns();
    if (now >= deadline) return;
    const std::uint64_t remaining_ms = (deadline - now) / 1000000;
    // With a controller present SDL's wait polls every millisecond, which costs more than the
    // rest of the program: the wait is then slept whole, and events are taken at the tick.
    if (remaining_ms >= 2 && !sdl_pad_present()) {
        // Sleep in the event queue so a key or a close request wakes us at once.
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, static_cast<int>(remaining_ms - 1)) == 1) {
            handle_event(e);
            return;
        }
        if (signal_seen) return;
        now = elapsed_ns();
        if (now >= deadline) return;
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
        if (signal_seen) return;
    }
#endif
}

void backend_video_mode_set(std::uint8_t) {}

void backend_frame_copied() {
    log_event("copy", true);
}

void backend_speaker_changed(const speaker_state& state) {
    // A tick handler's writes belong to the moment of its tick, however late the program got
    // round to running it.
    const std::uint64_t at = pc_in_tick_handler() ? ns_of_tick(pc_ticks_delivered()) : elapsed_ns();
    sync_audio_clock();
    sdl_audio_speaker(state, at);
    if (step_log)
        std::fprintf(step_log, "sound %llu %llu %lu %d %u\n", static_cast<unsigned long long>(at),
                     static_cast<unsigned long long>(ticks_at(at)),
                     static_cast<unsigned long>(pc_bios_count()), state.on ? 1 : 0,
                     static_cast<unsigned>(state.divisor));
}

std::int64_t backend_time_seconds() {
    if (fixed_time) return start_seconds + static_cast<std::int64_t>(elapsed_ns() / ns_per_s);
    return static_cast<std::int64_t>(time(nullptr));
}

void backend_exit(int status) {
    sdl_pad_close();
    sdl_audio_close();
    capture_record_close();
    if (step_log) std::fclose(step_log);
    step_log = nullptr;
    if (shadow) SDL_FreeSurface(shadow);
    if (window) SDL_DestroyWindow(window);
    sdl_x11_close();
    SDL_Quit();
    std::exit(status);
}
