/*
 * Talks to the window's X display directly, sleeping on its connection and sending pictures
 * through shared memory. sdl_x11_display_open fills the shared `display`, `window`, `visual` and
 * `depth`, so it must succeed before the waits or the image calls are used. Opening an image
 * replaces the one before and hands the caller a pointer into the segment; the caller draws there,
 * then puts the changed rectangles. A null `image` means there is none, which putting and closing
 * accept.
 */
#include "sdl/sdl_x11_display.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

namespace {

Display* display = nullptr;
Window window = 0;
Visual* visual = nullptr;
int depth = 0;
GC gc = nullptr;
XImage* image = nullptr;
XShmSegmentInfo segment{};
bool attach_failed = false;

// Installed only around the attach in sdl_x11_image_open, so whatever error arrives in that span
// counts as a failed attach.
int on_attach_error(Display*, XErrorEvent*) {
    attach_failed = true;
    return 0;
}

// 0xFF0000 gives 16; a mask with none of its low 32 bits set gives 32.
int lowest_bit(unsigned long mask) {
    int shift = 0;
    while (shift < 32 && !(mask >> shift & 1)) ++shift;
    return shift;
}

// True for eight adjacent bits on a byte boundary: 0xFF00 passes with shift 8, while 0xF800 starts
// at bit 11 and fails.
bool byte_channel(unsigned long mask) {
    const int shift = lowest_bit(mask);
    return shift % 8 == 0 && mask >> shift == 0xFF;
}

}  // namespace

bool sdl_x11_display_open(SDL_Window* sdl_window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl_window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    window = info.info.x11.window;
    XWindowAttributes attributes;
    // If this query fails, `visual` stays null: the waits still work, but sdl_x11_image_open
    // refuses.
    if (XGetWindowAttributes(display, window, &attributes)) {
        visual = attributes.visual;
        depth = attributes.depth;
    }
    return true;
}

bool sdl_x11_display_active() {
    return display != nullptr;
}

bool sdl_x11_display_pending() {
    if (XEventsQueued(display, QueuedAlready) > 0) return true;
    pollfd p{ConnectionNumber(display), POLLIN, 0};
    return poll(&p, 1, 0) > 0;
}

bool sdl_x11_display_wait(std::uint64_t ns) {
    // Xlib may have read events while it waited for a reply: they are in its queue, and the
    // connection has nothing more to say.
    if (XEventsQueued(display, QueuedAlready) > 0) return true;
    pollfd p{ConnectionNumber(display), POLLIN, 0};
    // 1500000000 ns becomes 1 s and 500000000 ns. A signal makes ppoll return -1, which reads as
    // nothing pending.
    const timespec t{static_cast<time_t>(ns / 1000000000u), static_cast<long>(ns % 1000000000u)};
    return ppoll(&p, 1, &t, nullptr) > 0;
}

bool sdl_x11_image_open(int w, int h, x11_image& out) {
    sdl_x11_image_close();
    if (!visual || w <= 0 || h <= 0 || !XShmQueryExtension(display)) return false;
    if (depth != 24 && depth != 32) return false;
    if (!byte_channel(visual->red_mask) || !byte_channel(visual->green_mask) ||
        !byte_channel(visual->blue_mask))
        return false;
    // Created without data, since the segment's size depends on the bytes_per_line that Xlib works
    // out here.
    image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                            &segment, static_cast<unsigned>(w), static_cast<unsigned>(h));
    if (!image) return false;
    // Depth 24 may also be stored in packed 3-byte pixels, which the caller's 32-bit writes would
    // not fit.
    if (image->bits_per_pixel != 32) {
        XDestroyImage(image);
        image = nullptr;
        return false;
    }
    segment.shmid =
        shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * h, IPC_CREAT | 0600);
    if (segment.shmid < 0) {
        XDestroyImage(image);
        image = nullptr;
        return false;
    }
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = False;
    // A server on another machine cannot attach: it says so in an error, which is awaited here
    // once, at each new size.
    attach_failed = false;
    XErrorHandler earlier = XSetErrorHandler(on_attach_error);
    if (segment.shmaddr != reinterpret_cast<char*>(-1)) XShmAttach(display, &segment);
    // Forces the server's answer to the attach while on_attach_error is still installed; later it
    // would reach the earlier handler.
    XSync(display, False);
    XSetErrorHandler(earlier);
    // Removed now, the memory goes with the last of us and the server to detach it.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (segment.shmaddr == reinterpret_cast<char*>(-1) || attach_failed) {
        if (segment.shmaddr != reinterpret_cast<char*>(-1)) shmdt(segment.shmaddr);
        image->data = nullptr;
        XDestroyImage(image);
        image = nullptr;
        return false;
    }
    if (!gc) gc = XCreateGC(display, window, 0, nullptr);
    out.pixels = reinterpret_cast<std::uint32_t*>(image->data);
    out.pitch = image->bytes_per_line / 4;
    out.w = w;
    out.h = h;
    // Depth 32 has an alpha channel, made opaque; depth 24 ignores the top byte.
    const unsigned long colour = visual->red_mask | visual->green_mask | visual->blue_mask;
    // With masks covering 0xFFFFFF, depth 32 gets 0xFF000000 as its opaque bits.
    out.layout = pixel_layout{lowest_bit(visual->red_mask), lowest_bit(visual->green_mask),
                              lowest_bit(visual->blue_mask),
                              depth == 32 ? static_cast<std::uint32_t>(~colour) : 0u};
    return true;
}

void sdl_x11_image_put(const SDL_Rect* rects, int count) {
    if (!image) return;
    for (int i = 0; i < count; ++i) {
        const SDL_Rect& r = rects[i];
        // Source and destination corners are the same because the image maps one to one onto the
        // window; False asks for no completion event.
        XShmPutImage(display, window, gc, image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                     static_cast<unsigned>(r.h), False);
    }
    XFlush(display);
}

void sdl_x11_image_close() {
    if (!image) return;
    XShmDetach(display, &segment);
    shmdt(segment.shmaddr);
    image->data = nullptr;
    XDestroyImage(image);
    image = nullptr;
}
