// The window backend: the frame memory in a window at the 4:3 shape of a monitor of the
// time, the real clock, the keyboard, and the speaker through the audio device.
#include <SDL.h>
#include <time.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backend.h"
#include "keyboard.h"
#include "palette.h"
#include "platform.h"
#include "sdl_audio.h"
#include "tick_clock.h"

namespace {

constexpr int screen_w = 320;
constexpr int screen_h = 200;
// Mode 13h filled a 4:3 monitor: each pixel is 5 wide to 6 high, so the picture has the
// proportions of 320 x 240.
constexpr int aspect_w = 320;
constexpr int aspect_h = 240;

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* frame_texture = nullptr;
SDL_Texture* sharp_texture = nullptr;  // the frame at a whole multiple, before the last step
int sharp_w = 0;
int sharp_h = 0;

std::uint8_t shown[64000];  // the frame memory as last put on the window
bool picture_stale = true;
std::uint32_t rgb_of[256];

timespec start_time;
volatile std::sig_atomic_t signal_seen = 0;

void on_signal(int) { signal_seen = 1; }

std::uint64_t elapsed_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::uint64_t>(t.tv_sec - start_time.tv_sec) * 1000000000ull +
           static_cast<std::uint64_t>(t.tv_nsec) - static_cast<std::uint64_t>(start_time.tv_nsec);
}

[[noreturn]] void fail_start(const char* what) {
    std::fprintf(stderr, "zantor: %s: %s\n", what, SDL_GetError());
    std::exit(1);
}

void default_window_size(int& w, int& h) {
    w = aspect_w * 3;
    h = aspect_h * 3;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
    // The largest whole multiple of 320 x 240 that fits, three times at most.
    for (int k = 3; k >= 1; --k) {
        w = aspect_w * k;
        h = aspect_h * k;
        if (w <= usable.w && h <= usable.h - 40) return;
    }
}

// Where the picture goes in the window: the largest 4:3 rectangle, centred, black around it.
SDL_Rect picture_rect(int out_w, int out_h) {
    SDL_Rect r;
    if (static_cast<long>(out_w) * aspect_h <= static_cast<long>(out_h) * aspect_w) {
        r.w = out_w;
        r.h = static_cast<int>(static_cast<long>(out_w) * aspect_h / aspect_w);
    } else {
        r.h = out_h;
        r.w = static_cast<int>(static_cast<long>(out_h) * aspect_w / aspect_h);
    }
    r.x = (out_w - r.w) / 2;
    r.y = (out_h - r.h) / 2;
    return r;
}

void refresh_picture() {
    const std::uint8_t* frame = bios_frame_memory();
    const bool text_mode = pc_video_mode() != video_mode_13h;
    if (!picture_stale && std::memcmp(shown, frame, sizeof shown) == 0) return;
    std::memcpy(shown, frame, sizeof shown);
    picture_stale = false;

    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(frame_texture, nullptr, &pixels, &pitch) == 0) {
        for (int y = 0; y < screen_h; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
            for (int x = 0; x < screen_w; ++x)
                row[x] = text_mode ? rgb_of[0] : rgb_of[shown[y * screen_w + x]];
        }
        SDL_UnlockTexture(frame_texture);
    }

    int out_w = 0;
    int out_h = 0;
    SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
    const SDL_Rect dst = picture_rect(out_w, out_h);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (dst.w % screen_w == 0 && dst.h % screen_h == 0) {
        SDL_RenderCopy(renderer, frame_texture, nullptr, &dst);
    } else {
        // Sharp scaling: nearest neighbour up to the next whole multiple, then one smooth step
        // down, so every pixel keeps its width to within one screen pixel and nothing blurs.
        const int kx = (dst.w + screen_w - 1) / screen_w;
        const int ky = (dst.h + screen_h - 1) / screen_h;
        if (!sharp_texture || sharp_w != kx * screen_w || sharp_h != ky * screen_h) {
            if (sharp_texture) SDL_DestroyTexture(sharp_texture);
            sharp_w = kx * screen_w;
            sharp_h = ky * screen_h;
            sharp_texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                              SDL_TEXTUREACCESS_TARGET, sharp_w, sharp_h);
            if (sharp_texture) SDL_SetTextureScaleMode(sharp_texture, SDL_ScaleModeLinear);
        }
        if (sharp_texture && SDL_SetRenderTarget(renderer, sharp_texture) == 0) {
            SDL_RenderCopy(renderer, frame_texture, nullptr, nullptr);
            SDL_SetRenderTarget(renderer, nullptr);
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, sharp_texture, nullptr, &dst);
        } else {
            SDL_RenderCopy(renderer, frame_texture, nullptr, &dst);
        }
    }
    SDL_RenderPresent(renderer);
}

// PC scan codes of the keys that give no character, and their DOS character codes (0 for an
// extended key, which DOS delivers as 0 followed by the scan code).
bool special_key(SDL_Keycode key, std::uint8_t& ascii, std::uint8_t& scan) {
    struct entry {
        SDL_Keycode key;
        std::uint8_t ascii;
        std::uint8_t scan;
    };
    static constexpr entry table[] = {
        {SDLK_RETURN, 13, 0x1C}, {SDLK_KP_ENTER, 13, 0x1C}, {SDLK_ESCAPE, 27, 0x01},
        {SDLK_BACKSPACE, 8, 0x0E}, {SDLK_TAB, 9, 0x0F},     {SDLK_UP, 0, 72},
        {SDLK_DOWN, 0, 80},      {SDLK_LEFT, 0, 75},        {SDLK_RIGHT, 0, 77},
        {SDLK_HOME, 0, 71},      {SDLK_END, 0, 79},         {SDLK_PAGEUP, 0, 73},
        {SDLK_PAGEDOWN, 0, 81},  {SDLK_INSERT, 0, 82},      {SDLK_DELETE, 0, 83},
        {SDLK_F1, 0, 59},        {SDLK_F2, 0, 60},          {SDLK_F3, 0, 61},
        {SDLK_F4, 0, 62},        {SDLK_F5, 0, 63},          {SDLK_F6, 0, 64},
        {SDLK_F7, 0, 65},        {SDLK_F8, 0, 66},          {SDLK_F9, 0, 67},
        {SDLK_F10, 0, 68},
    };
    for (const auto& e : table) {
        if (e.key == key) {
            ascii = e.ascii;
            scan = e.scan;
            return true;
        }
    }
    return false;
}

void toggle_fullscreen() {
    const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    picture_stale = true;
}

void handle_event(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: pc_request_break(); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) pc_request_break();
            picture_stale = true;
            break;
        case SDL_KEYDOWN: {
            const SDL_Keycode key = e.key.keysym.sym;
            const Uint16 mod = e.key.keysym.mod;
            if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (mod & KMOD_ALT)) {
                if (!e.key.repeat) toggle_fullscreen();
                break;
            }
            if ((key == SDLK_c && (mod & KMOD_CTRL)) || key == SDLK_PAUSE) {
                pc_request_break();
                break;
            }
            std::uint8_t ascii = 0;
            std::uint8_t scan = 0;
            if (special_key(key, ascii, scan)) keyboard_push(ascii, scan);
            break;
        }
        case SDL_TEXTINPUT:
            // Characters come from text input, so Shift, Caps Lock and the keyboard layout
            // are the system's.
            for (const char* p = e.text.text; *p; ++p) {
                const auto c = static_cast<unsigned char>(*p);
                if (c >= 32 && c < 127) keyboard_push(c, 0);
            }
            break;
        default: break;
    }
}

}  // namespace

void platform_start(int, char**) {
    clock_gettime(CLOCK_MONOTONIC, &start_time);
    // Our own handlers turn Ctrl+C, SIGTERM and SIGHUP into the program's orderly way out.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    std::signal(SIGHUP, on_signal);

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) fail_start("cannot open a window");
    int w = 0;
    int h = 0;
    default_window_size(w, h);
    window = SDL_CreateWindow("ZANTOR", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) fail_start("cannot open a window");
    SDL_SetWindowMinimumSize(window, aspect_w, aspect_h);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) fail_start("cannot draw in the window");
    frame_texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, screen_w, screen_h);
    if (!frame_texture) fail_start("cannot draw in the window");
    SDL_SetTextureScaleMode(frame_texture, SDL_ScaleModeNearest);
    for (int i = 0; i < 256; ++i) {
        const auto& c = vga_default_palette[i];
        rgb_of[i] = 0xFF000000u | (dac_to_8bit(c[0]) << 16) | (dac_to_8bit(c[1]) << 8) |
                    dac_to_8bit(c[2]);
    }
    SDL_StartTextInput();
    sdl_audio_open();

    // The BIOS counts ticks from local midnight.
    timespec wall;
    clock_gettime(CLOCK_REALTIME, &wall);
    tm local;
    const time_t seconds = wall.tv_sec;
    localtime_r(&seconds, &local);
    const std::uint64_t day_ns =
        (static_cast<std::uint64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) *
            1000000000ull +
        static_cast<std::uint64_t>(wall.tv_nsec);
    pc_set_start_count(static_cast<std::uint32_t>(ticks_at(day_ns)));
}

std::uint64_t backend_clock_ticks() { return ticks_at(elapsed_ns()); }

void backend_poll() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle_event(e);
    if (signal_seen) {
        signal_seen = 0;
        pc_request_break();
    }
    refresh_picture();
}

void backend_wait(std::uint64_t tick, bool) {
    const std::uint64_t deadline = ns_of_tick(tick);
    std::uint64_t now = elapsed_ns();
    if (now >= deadline) return;
    const std::uint64_t remaining_ms = (deadline - now) / 1000000;
    if (remaining_ms >= 2) {
        // Sleep in the event queue so a key or a close request wakes us at once.
        if (SDL_WaitEventTimeout(nullptr, static_cast<int>(remaining_ms - 1)) == 1) return;
        if (signal_seen) return;
        now = elapsed_ns();
        if (now >= deadline) return;
    }
    // The last stretch to the tick is slept precisely.
    timespec until;
    const std::uint64_t abs_ns = static_cast<std::uint64_t>(start_time.tv_nsec) + deadline;
    until.tv_sec = start_time.tv_sec + static_cast<time_t>(abs_ns / 1000000000ull);
    until.tv_nsec = static_cast<long>(abs_ns % 1000000000ull);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
        if (signal_seen) return;
    }
}

void backend_video_mode_set(std::uint8_t) { picture_stale = true; }

void backend_frame_copied() {}

void backend_speaker_changed(const speaker_state& state) {
    // A tick handler's writes belong to the moment of its tick, however late the program got
    // round to running it.
    const std::uint64_t at =
        pc_in_tick_handler() ? ns_of_tick(pc_ticks_delivered()) : elapsed_ns();
    sdl_audio_speaker(state, at);
}

std::int64_t backend_time_seconds() { return static_cast<std::int64_t>(time(nullptr)); }

void backend_exit(int status) {
    sdl_audio_close();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    std::exit(status);
}
