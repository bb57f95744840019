// Game controllers as the keyboard: SDL's controller events into input/pad_keys.h.
#include "sdl/sdl_pad.h"

#include "input/pad_keys.h"

namespace {

constexpr int most_pads = 8;
// A null slot is free. When all eight are taken, open_pad leaves a further controller unopened.
SDL_GameController* pads[most_pads];

// The left stick's last position, shared by all the open controllers. SDL reports one axis per
// event while pad_stick takes both, so the other axis comes from here.
std::int16_t stick_x = 0;
std::int16_t stick_y = 0;

// Gives false and leaves `out` as it was for a button with no counterpart, such as the shoulder
// buttons.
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

void open_pad(int index) {
    if (!SDL_IsGameController(index)) return;
    for (SDL_GameController*& p : pads) {
        if (p) continue;
        p = SDL_GameControllerOpen(index);
        return;
    }
}

// `id` is SDL's instance id, which stays with a controller while it is connected, unlike the
// device index open_pad takes.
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

// This starts SDL's joystick subsystem too. Controllers already plugged in then arrive as added
// events, so sdl_pad_event opens them like later ones.
void sdl_pad_open() {
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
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
            // Releases pass even while paused, or a button let go during the pause would still
            // count as held afterwards.
            if (button_of(e.cbutton.button, b)) pad_release(b, now_ns);
            return false;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                stick_x = e.caxis.value;
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                stick_y = e.caxis.value;
            else
                return false;
            // While paused the position is only stored: a stick moved from -32768 back to 0
            // reaches pad_stick as 0 through sdl_pad_resume.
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
    // Counts joysticks SDL does not know as game controllers too, which open_pad skips.
    return SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_NumJoysticks() > 0;
}

void sdl_pad_close() {
    // Emptying each slot lets a second call find nothing to close.
    for (SDL_GameController*& p : pads) {
        if (p) SDL_GameControllerClose(p);
        p = nullptr;
    }
}
