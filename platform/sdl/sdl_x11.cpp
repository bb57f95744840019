#include "sdl/sdl_x11.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool on_x11 = false;
Display* our_display = nullptr;
Window our_window = 0;
bool gone = false;
bool filling = false;  // fills the screen without a window manager
SDL_Rect windowed{};   // where the window was before, to go back to
int (*earlier_handler)(Display*, XErrorEvent*) = nullptr;

// Requests on a window that no longer exists fail; they are the program's own drawing and
// closing, racing the news of the destruction, and are answered by ending the orderly way.
// Once it is gone, SDL's requests about it fail on other windows too: a fullscreen window seen
// hidden is taken out of fullscreen, through its parent (its frame, or, the window's own query
// having failed, an id never filled in).
int on_error(Display* display, XErrorEvent* e) {
    const bool no_window = e->error_code == BadWindow || e->error_code == BadDrawable;
    if ((e->resourceid == our_window && (no_window || gone)) || (gone && no_window)) {
        gone = true;
        return 0;
    }
    return earlier_handler ? earlier_handler(display, e) : 0;
}

[[noreturn]] int on_io_error(Display*) {
    std::fputs("zantor: lost the connection to the display\n", stderr);
    std::_Exit(1);
}

}  // namespace

void sdl_x11_prepare() {
    earlier_handler = XSetErrorHandler(on_error);
    XSetIOErrorHandler(on_io_error);
}

void sdl_x11_watch(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    on_x11 = true;
    our_display = info.info.x11.display;
    our_window = info.info.x11.window;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool sdl_x11_window_gone(const SDL_Event& e) {
    if (e.type != SDL_SYSWMEVENT || !on_x11 || e.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = e.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == our_window) gone = true;
    return gone;
}

bool sdl_x11_window_gone() {
    return gone;
}

bool sdl_x11_window_kept() {
    if (!on_x11) return true;
    // Errors for the requests still on their way come now rather than in the middle of SDL's
    // shutdown; then a last look tells whether the window is still there (a failed look is a
    // BadWindow, which on_error takes as the window gone).
    XSync(our_display, False);
    XWindowAttributes attributes;
    if (!gone && !XGetWindowAttributes(our_display, our_window, &attributes)) gone = true;
    return !gone;
}

namespace {

// A window manager says it is there by a window of its own named on the root window.
bool has_window_manager() {
    static int known = -1;
    if (known >= 0) return known != 0;
    known = 1;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return true;
    // Its own connection: the window's may not be known yet when the window opens.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return true;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    known = check != None &&
            XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                               &type, &format, &count, &left, &data) == Success &&
            type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    XCloseDisplay(display);
    return known != 0;
}

}  // namespace

bool sdl_x11_no_window_manager() {
    return !has_window_manager();
}

bool sdl_x11_fill_screen(SDL_Window* window, bool on) {
    if (has_window_manager()) return false;
    if (on == filling) return true;
    if (on) {
        SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
        SDL_GetWindowSize(window, &windowed.w, &windowed.h);
        SDL_Rect screen;
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen) != 0) return true;
        filling = true;
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, screen.x, screen.y);
        SDL_SetWindowSize(window, screen.w, screen.h);
        SDL_RaiseWindow(window);
    } else {
        filling = false;
        SDL_SetWindowSize(window, windowed.w, windowed.h);
        SDL_SetWindowPosition(window, windowed.x, windowed.y);
        SDL_SetWindowBordered(window, SDL_TRUE);
    }
    return true;
}

bool sdl_x11_filling_screen() {
    return filling;
}

void sdl_x11_close() {
    // The window's destruction among them.
    if (on_x11) XSync(our_display, False);
}
