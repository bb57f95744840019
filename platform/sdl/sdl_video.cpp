// The window's picture: the frame memory at the 4:3 shape of a monitor of the time, scaled
// on the CPU straight into the window's own pixels. Only the parts of the frame memory that
// changed since the last look are redrawn and sent to the display: a game step changes a few
// enemies' worth of pixels, so the window costs next to nothing, also on displays without a
// GPU (a software renderer would redraw the whole window each time). On X11 the pixels are
// shared memory of our own (sdl_x11_display.h), put without SDL's round trip after each put;
// elsewhere, and where the display shares no memory, they are SDL's window surface. Where the
// display has a GPU, it scales the picture instead (sdl_gpu.h); ZANTOR_VIDEO=cpu|gpu forces
// one way or the other, and the step log says which serves.
#include "sdl/sdl_video.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#ifndef _WIN32
#include <dirent.h>
#endif

#include "host/pause_clock.h"
#include "host/player_message.h"
#include "instruments/step_log.h"
#include "pc/backend.h"
#include "pc/observer.h"
#include "platform.h"
#include "sdl/sdl_gpu.h"
#include "sdl/sdl_notice.h"
#include "sdl/sdl_settings.h"
#include "sdl/sdl_x11.h"
#include "sdl/sdl_x11_display.h"
#include "video/pixels.h"
#include "video/scaler.h"

namespace {

constexpr int screen_w = frame_w;
constexpr int screen_h = frame_h;
constexpr int screen_bytes = screen_w * screen_h;

SDL_Window* window = nullptr;
bool gpu = false;                // the GPU scales the picture
bool x11_pixels = false;         // the window's pixels are an X11 shared image of ours
x11_image image{};               // that image, made again after a change of size
SDL_Surface* surface = nullptr;  // else SDL's window pixels, fetched again after a change of size
SDL_Surface* shadow = nullptr;   // drawn into instead when the window's format is not 32-bit
SDL_Rect picture;                // where the 4:3 picture lies in the window, black around it
frame_scaler scaler;
std::uint32_t colour_of[256];    // palette index to pixel value in the format drawn into
std::uint32_t notice_white = 0;  // the fullscreen message's colour in that format
std::uint32_t dimmed_of[256];    // the same at half the brightness, shown while paused
const std::uint32_t (*colours)[256] = &colour_of;

std::uint8_t shown[screen_bytes];  // the frame memory as the window shows it
bool new_surface = true;           // the window changed size: its pixels must be fetched again
bool redraw_all = true;            // draw every pixel again
bool push_all = false;             // exposed: the pixels are right but must be sent again
change_region regions[change_tiles];
SDL_Rect drawn[change_tiles + 1];  // and the message in fullscreen

// Said on standard error, and where a program started from the desktop has none, in a box.
[[noreturn]] void fail_start_with(const char* text) {
    player_message(message_weight::stops_start, text);
    std::exit(1);
}

[[noreturn]] void fail_start(const char* what) {
    char text[512];
    std::snprintf(text, sizeof text, "%s: %s", what, SDL_GetError());
    fail_start_with(text);
}

// Whether the machine may have a GPU to scale with. On Linux one shows itself as a render node
// of the kernel's; without one OpenGL could only rasterise in software, and finding that out
// (loading it, starting a context) would hold up the first picture by a tenth of a second.
// Windows has no such sign: its OpenGL is asked in a hidden window of its own, so that the
// game's window is made for OpenGL only where a GPU draws it. One made for it and drawn with
// GDI instead costs Wine three more round trips to its server a frame.
bool gpu_possible() {
#ifdef _WIN32
    SDL_Window* probe =
        SDL_CreateWindow("", 0, 0, aspect_w, aspect_h, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!probe) return false;
    const bool found = sdl_gpu_open(probe, false);
    sdl_gpu_close();
    SDL_DestroyWindow(probe);
    return found;
#else
    DIR* dri = opendir("/dev/dri");
    if (!dri) return false;
    bool found = false;
    while (const dirent* entry = readdir(dri))
        if (std::strncmp(entry->d_name, "renderD", 7) == 0) found = true;
    closedir(dri);
    return found;
#endif
}

// Three times 320 x 240, or the largest 4:3 window that fits the screen, title bar included.
// Windows counts the window in the screen's own pixels: at 150 % scaling and more the window
// is a whole multiple larger, so it looks as large as at 100 %.
void default_window_size(int& w, int& h) {
    int scale = 3;
#ifdef _WIN32
    float dpi = 0;
    if (SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) == 0 && dpi > 96.0f)
        scale = static_cast<int>(3.0f * dpi / 96.0f);
#endif
    w = aspect_w * scale;
    h = aspect_h * scale;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
    const int fit_h = usable.h - 40;
    if (w <= usable.w && h <= fit_h) return;
    int k = usable.w / 4 < fit_h / 3 ? usable.w / 4 : fit_h / 3;
    if (k < aspect_h / 3) k = aspect_h / 3;
    w = 4 * k;
    h = 3 * k;
}

// The pixels drawn into: 32-bit, a byte for each colour channel.
struct canvas_view {
    std::uint32_t* pixels;
    int pitch;  // in pixels
    int w, h;
};

SDL_Surface* canvas_surface() {
    return shadow ? shadow : surface;
}

canvas_view canvas() {
    if (x11_pixels) return canvas_view{image.pixels, image.pitch, image.w, image.h};
    SDL_Surface* c = canvas_surface();
    return canvas_view{static_cast<std::uint32_t*>(c->pixels), c->pitch / 4, c->w, c->h};
}

void set_layout(const pixel_layout& layout, int w, int h) {
    notice_white = 0xffu << layout.red_shift | 0xffu << layout.green_shift |
                   0xffu << layout.blue_shift | layout.opaque;
    palette_pixels(colour_of, layout, false);
    palette_pixels(dimmed_of, layout, true);
    const picture_rect r = fit_picture(w, h);
    picture = SDL_Rect{r.x, r.y, r.w, r.h};
    scaler_layout(scaler, picture.w, picture.h);
}

bool has_byte_channels(const SDL_PixelFormat* f) {
    return f->BytesPerPixel == 4 && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0 &&
           f->Rshift % 8 == 0 && f->Gshift % 8 == 0 && f->Bshift % 8 == 0;
}

// Takes the window's pixels as they are after a change of size and lays the picture out. The
// surface has the window's size in pixels, so on a high-density display the picture is drawn
// at the display's own resolution.
bool acquire_surface() {
    if (x11_pixels) {
        int w = 0;
        int h = 0;
        SDL_GetWindowSizeInPixels(window, &w, &h);
        if (sdl_x11_image_open(w, h, image)) {
            set_layout(image.layout, w, h);
            return true;
        }
        // No shared memory with this display: SDL's surface from now on.
        x11_pixels = false;
    }
    surface = SDL_GetWindowSurface(window);
    if (!surface) return false;
    if (shadow) SDL_FreeSurface(shadow);
    shadow = nullptr;
    if (!has_byte_channels(surface->format)) {
        shadow =
            SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888);
        if (!shadow) return false;
    }
    const SDL_Surface* c = canvas_surface();
    // The format has a byte for each channel here, so mapping a colour is placing its bytes.
    set_layout(
        pixel_layout{c->format->Rshift, c->format->Gshift, c->format->Bshift, c->format->Amask},
        c->w, c->h);
    return true;
}

// Draws the window pixels that show frame pixels [x0, x1) x [y0, y1) and gives their rectangle.
SDL_Rect draw_region(const canvas_view& c, int x0, int y0, int x1, int y1) {
    std::uint32_t* origin = c.pixels + static_cast<long>(picture.y) * c.pitch + picture.x;
    const picture_rect r = scaler_draw(scaler, shown, *colours, origin, c.pitch, x0, y0, x1, y1);
    return SDL_Rect{picture.x + r.x, picture.y + r.y, r.w, r.h};
}

// The whole window black, the bars around the picture with it.
void clear(const canvas_view& c) {
    if (!x11_pixels) {
        SDL_Surface* s = canvas_surface();
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
        return;
    }
    for (int y = 0; y < c.h; ++y) {
        std::uint32_t* row = c.pixels + static_cast<long>(y) * c.pitch;
        for (int x = 0; x < c.w; ++x) row[x] = image.layout.opaque;
    }
}

// Sends the drawn rectangles to the display.
void push(const SDL_Rect* rects, int count) {
    if (x11_pixels) {
        sdl_x11_image_put(rects, count);
        observe_picture_shown();
        return;
    }
    if (shadow)
        for (int i = 0; i < count; ++i) {
            SDL_Rect r = rects[i];
            SDL_BlitSurface(shadow, &r, surface, &r);
        }
    SDL_UpdateWindowSurfaceRects(window, rects, count);
    observe_picture_shown();
}

}  // namespace

void sdl_video_open() {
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
#else
    // Drawn pixel for pixel at any display scaling, as the manifest asks too, rather than
    // stretched by Windows with a blur.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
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
    bool full = false;
    settings_window(w, h, full);
    // A size kept from another screen that this one cannot show gives way to the default.
    SDL_Rect usable;
    if (w < aspect_w || h < aspect_h ||
        (SDL_GetDisplayUsableBounds(0, &usable) == 0 && (w > usable.w || h > usable.h)))
        default_window_size(w, h);
    // Without a window manager the window opens at its size and then fills the screen.
    const bool by_sdl = full && !sdl_x11_no_window_manager();
    // A window for OpenGL from the start where the GPU may scale, so that its renderer need
    // not make the window anew under the eyes of whoever looks for it.
    const char* video = std::getenv("ZANTOR_VIDEO");
    const bool forced = video && !std::strcmp(video, "gpu");
    const bool try_gpu = forced || ((!video || std::strcmp(video, "cpu") != 0) && gpu_possible());
    window = SDL_CreateWindow("ZANTOR", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                  (by_sdl ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) |
                                  (try_gpu ? SDL_WINDOW_OPENGL : 0));
    if (!window) fail_start("cannot open a window");
    if (full && !by_sdl) sdl_x11_fill_screen(window, true);
    if (try_gpu) gpu = sdl_gpu_open(window, forced);
    if (forced && !gpu)
        player_message(message_weight::note, std::string("no accelerated renderer (") +
                                                 SDL_GetError() + "): scaling on the CPU");
    step_log_video(gpu ? "gpu" : "cpu");
    SDL_SetWindowMinimumSize(window, aspect_w, aspect_h);
    const bool on_x11 = sdl_x11_display_open(window);
    if (gpu) {
        palette_pixels(colour_of, sdl_gpu_layout(), false);
        palette_pixels(dimmed_of, sdl_gpu_layout(), true);
        return;
    }
    x11_pixels = on_x11;
    if (!acquire_surface()) fail_start("cannot draw in the window");
}

SDL_Window* sdl_video_window() {
    return window;
}

void sdl_video_refresh() {
    static const std::uint8_t blank[screen_bytes] = {};
    const std::uint8_t* frame = pc_video_mode() == video_mode_13h ? bios_frame_memory() : blank;
    if (sdl_notice_changed()) redraw_all = true;
    if (!new_surface && !redraw_all && !push_all && std::memcmp(shown, frame, screen_bytes) == 0)
        return;

    // Past a quarter of the screen one rectangle is cheaper than many.
    const int changed = redraw_all ? -1 : changed_regions(shown, frame, regions);
    if (changed < 0) redraw_all = true;
    for (int i = 0; i < changed; ++i) trim_region(shown, frame, regions[i]);
    if (gpu) {
        if (new_surface) {
            sdl_gpu_resized();
            new_surface = false;
        }
        std::memcpy(shown, frame, screen_bytes);
        if (redraw_all) {
            sdl_gpu_upload(shown, *colours, 0, 0, screen_w, screen_h);
        } else {
            for (int i = 0; i < changed; ++i) {
                const change_region& g = regions[i];
                sdl_gpu_upload(shown, *colours, g.x0, g.y0, g.x1, g.y1);
            }
        }
        int out_w = 0;
        int out_h = 0;
        const SDL_Rect at = sdl_gpu_picture(out_w, out_h);
        static std::vector<std::uint32_t> notice;
        SDL_Rect box{};
        const pixel_layout l = sdl_gpu_layout();
        const std::uint32_t white =
            0xffu << l.red_shift | 0xffu << l.green_shift | 0xffu << l.blue_shift | l.opaque;
        if (sdl_notice_image(out_w, out_h, white, l.opaque, at, notice, box))
            sdl_gpu_present(notice.data(), box);
        else
            sdl_gpu_present();
        observe_picture_shown();
        redraw_all = push_all = false;
        return;
    }
    if (new_surface) {
        if (!acquire_surface()) return;
        new_surface = false;
        redraw_all = true;
    }
    std::memcpy(shown, frame, screen_bytes);

    SDL_Surface* locked = x11_pixels ? nullptr : canvas_surface();
    if (locked && SDL_MUSTLOCK(locked) && SDL_LockSurface(locked) != 0) return;
    const canvas_view c = canvas();
    int count = 0;
    if (redraw_all) {
        clear(c);
        if (picture.w > 0 && picture.h > 0) draw_region(c, 0, 0, screen_w, screen_h);
    } else if (picture.w > 0 && picture.h > 0) {
        count = changed;
        for (int i = 0; i < count; ++i) {
            const change_region& g = regions[i];
            drawn[i] = draw_region(c, g.x0, g.y0, g.x1, g.y1);
        }
    }
    // Whatever is laid over the window's pixels (a message in the bars) is composed here,
    // into the canvas, before the push; its rectangles join the ones pushed.
    if (sdl_notice_draw(c.pixels, c.pitch, c.w, c.h, notice_white, colour_of[0], picture,
                        drawn[count]))
        ++count;
    if (locked && SDL_MUSTLOCK(locked)) SDL_UnlockSurface(locked);
    if (redraw_all || push_all) {
        const SDL_Rect whole{0, 0, c.w, c.h};
        push(&whole, 1);
    } else if (count > 0) {
        push(drawn, count);
    }
    redraw_all = push_all = false;
}

namespace {

bool fullscreen() {
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) || sdl_x11_filling_screen();
}

}  // namespace

void sdl_video_resized() {
    new_surface = true;
    if (fullscreen()) return;
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    settings_window_size(w, h);
}

void sdl_video_exposed() {
    push_all = true;
}

void sdl_video_toggle_fullscreen() {
    const bool full = fullscreen();
    if (!sdl_x11_fill_screen(window, !full))
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    settings_fullscreen(!full);
    new_surface = true;
}

void sdl_video_title() {
    static std::string shown_title = "ZANTOR";  // as the window opens
    const char* title = settings_title(pause_active(), pause_wall_ns());
    if (shown_title == title) return;
    SDL_SetWindowTitle(window, title);
    shown_title = title;
}

void sdl_video_paused(bool paused) {
    sdl_video_title();
    colours = paused ? &dimmed_of : &colour_of;
    redraw_all = true;
}

void sdl_video_close() {
    sdl_gpu_close();
    sdl_x11_image_close();
    if (shadow) SDL_FreeSurface(shadow);
    if (window) SDL_DestroyWindow(window);
}
