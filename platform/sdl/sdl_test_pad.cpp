// The test controller: ZANTOR_TEST_PAD names a FIFO of lines, each a button or an axis of SDL's
// game controller names and its new value ("a 1", "dpleft 0", "leftx -32768"), or "unplug" and
// "plug". They go to a virtual joystick, so they travel SDL's real path to controller events.
#include "sdl/sdl_test_pad.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
// Windows has no FIFOs: there the test controller reads, untranslated, a file the test
// appends its lines to.
constexpr int test_pad_flags = O_BINARY;
#else
constexpr int test_pad_flags = O_NONBLOCK;
#endif

namespace {

int test_fd = -1;
int test_index = -1;  // the virtual joystick's device index, while it is plugged in
SDL_Joystick* test_joystick = nullptr;
char test_line[256];
std::size_t test_used = 0;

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

}  // namespace

void sdl_test_pad_open() {
    const char* fifo = std::getenv("ZANTOR_TEST_PAD");
    if (!fifo || !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    // Opened without waiting for a writer; the test's lines come whenever it writes them.
    test_fd = open(fifo, O_RDONLY | test_pad_flags);
    if (test_fd < 0) {
        std::fprintf(stderr, "zantor: cannot read %s\n", fifo);
        return;
    }
    plug_test_pad();
}

void sdl_test_pad_input() {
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

void sdl_test_pad_close() {
    unplug_test_pad();
    if (test_fd >= 0) close(test_fd);
    test_fd = -1;
}
