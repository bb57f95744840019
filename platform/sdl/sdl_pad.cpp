// The test controller: ZANTOR_TEST_PAD names a FIFO of lines, each a button or an axis of SDL's
// game controller names and its new value ("a 1", "dpleft 0", "leftx -32768"), or "unplug" and
// "plug". They go to a virtual joystick, so they travel SDL's real path to controller events.
#include "sdl/sdl_pad.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "input/pad_keys.h"

#ifdef _WIN32
// Windows has no FIFOs: there the test controller reads, untranslated, a file the test
// appends its lines to.
constexpr int test_pad_flags = O_BINARY;
#else
constexpr int test_pad_flags = O_NONBLOCK;
#endif

namespace {

constexpr int most_pads = 8;
SDL_GameController* pads[most_pads];

std::int16_t stick_x = 0;
std::int16_t stick_y = 0;

int test_fd = -1;
int test_index = -1;  // the virtual joystick's device index, while it is plugged in
SDL_Joystick* test_joystick = nullptr;
char test_line[256];
std::size_t test_used = 0;

bool button_of(Uint8 b, pad_button& out) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = pad_button::up;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = pad_button::down;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = pad_button::left;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = pad_button::right;
            return true;
        case SDL_CONTROLLER_BUTTON_A:
            out = pad_button::a;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out = pad_button::start;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            out = pad_button::b;
            return true;
        case SDL_CONTROLLER_BUTTON_BACK:
            out = pad_button::back;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            out = pad_button::y;
            return true;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            out = pad_button::guide;
            return true;
        default:
            return false;
    }
}

void plug_test_pad() {
    if (test_index >= 0) return;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "ZANTOR test pad";
    test_index = SDL_JoystickAttachVirtualEx(&desc);
    if (test_index < 0) {
        std::fprintf(stderr, "zantor: no virtual controller: %s\n", SDL_GetError());
        return;
    }
    test_joystick = SDL_JoystickOpen(test_index);
}

void unplug_test_pad() {
    if (test_index < 0) return;
    if (test_joystick) SDL_JoystickClose(test_joystick);
    test_joystick = nullptr;
    SDL_JoystickDetachVirtual(test_index);
    test_index = -1;
}

void test_command(const char* line) {
    char name[64];
    int value = 0;
    if (!std::strcmp(line, "plug")) return plug_test_pad();
    if (!std::strcmp(line, "unplug")) return unplug_test_pad();
    if (std::sscanf(line, "%63s %d", name, &value) != 2 || !test_joystick) return;
    const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name);
    if (b != SDL_CONTROLLER_BUTTON_INVALID) {
        SDL_JoystickSetVirtualButton(test_joystick, b, static_cast<Uint8>(value != 0));
        return;
    }
    const SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(name);
    if (a != SDL_CONTROLLER_AXIS_INVALID)
        SDL_JoystickSetVirtualAxis(test_joystick, a, static_cast<Sint16>(value));
}

void open_pad(int index) {
    if (!SDL_IsGameController(index)) return;
    for (SDL_GameController*& p : pads) {
        if (p) continue;
        p = SDL_GameControllerOpen(index);
        return;
    }
}

void close_pad(SDL_JoystickID id) {
    for (SDL_GameController*& p : pads) {
        if (p && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id) {
            SDL_GameControllerClose(p);
            p = nullptr;
        }
    }
    // What the one that went away held is let go; with another still there, its stick and
    // buttons come back with their next change.
    pad_reset();
    stick_x = stick_y = 0;
}

}  // namespace

void sdl_pad_open() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
    const char* fifo = std::getenv("ZANTOR_TEST_PAD");
    if (!fifo) return;
    // Opened without waiting for a writer; the test's lines come whenever it writes them.
    test_fd = open(fifo, O_RDONLY | test_pad_flags);
    if (test_fd < 0) {
        std::fprintf(stderr, "zantor: cannot read %s\n", fifo);
        return;
    }
    plug_test_pad();
}

void sdl_pad_test_input() {
    if (test_fd < 0) return;
    for (;;) {
        const ssize_t n = read(test_fd, test_line + test_used, sizeof test_line - 1 - test_used);
        if (n <= 0) {
#ifdef _WIN32
            // The runtime reports the end of a file it has met until its position is set again.
            lseek(test_fd, 0, SEEK_CUR);
#endif
            return;
        }
        test_used += static_cast<std::size_t>(n);
        char* begin = test_line;
        while (char* end = static_cast<char*>(std::memchr(
                   begin, '\n', test_used - static_cast<std::size_t>(begin - test_line)))) {
            *end = 0;
            test_command(begin);
            // Each line becomes SDL's events before the next is applied, so a press and its
            // release that arrive together are both seen.
            SDL_JoystickUpdate();
            begin = end + 1;
        }
        test_used -= static_cast<std::size_t>(begin - test_line);
        std::memmove(test_line, begin, test_used);
        if (test_used == sizeof test_line - 1) test_used = 0;  // a line too long: dropped
    }
}

bool sdl_pad_event(const SDL_Event& e, std::uint64_t now_ns, bool paused) {
    pad_button b{};
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            open_pad(e.cdevice.which);
            return false;
        case SDL_CONTROLLERDEVICEREMOVED:
            close_pad(e.cdevice.which);
            return false;
        case SDL_CONTROLLERBUTTONDOWN:
            if (!button_of(e.cbutton.button, b)) return false;
            if (paused && b != pad_button::guide) return false;
            return pad_press(b, now_ns);
        case SDL_CONTROLLERBUTTONUP:
            if (button_of(e.cbutton.button, b)) pad_release(b, now_ns);
            return false;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                stick_x = e.caxis.value;
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                stick_y = e.caxis.value;
            else
                return false;
            if (!paused) pad_stick(stick_x, stick_y, now_ns);
            return false;
        default:
            return false;
    }
}

void sdl_pad_resume(std::uint64_t now_ns) {
    pad_stick(stick_x, stick_y, now_ns);
}

std::uint64_t sdl_pad_repeat(std::uint64_t now_ns) {
    return pad_repeat(now_ns);
}

bool sdl_pad_present() {
    return SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_NumJoysticks() > 0;
}

void sdl_pad_close() {
    for (SDL_GameController*& p : pads) {
        if (p) SDL_GameControllerClose(p);
        p = nullptr;
    }
    unplug_test_pad();
    if (test_fd >= 0) close(test_fd);
    test_fd = -1;
}
