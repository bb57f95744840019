// The window's keyboard: SDL's keys as the PC's, and characters from the system's text input.
#include "sdl/sdl_keys.h"

#include "input/key_hold.h"
#include "input/pc_keys.h"
#include "pc/backend.h"

namespace {

// The keys that give no character, by the names of the PC's keys (input/pc_keys.h).
bool special_key(SDL_Keycode key, Uint16 mod, pc_key& code) {
    struct entry {
        SDL_Keycode key;
        const char* name;
    };
    static constexpr entry table[] = {
        {SDLK_RETURN, "Enter"},  {SDLK_KP_ENTER, "Enter"},
        {SDLK_ESCAPE, "Esc"},    {SDLK_BACKSPACE, "Backspace"},
        {SDLK_TAB, "Tab"},       {SDLK_UP, "Up"},
        {SDLK_DOWN, "Down"},     {SDLK_LEFT, "Left"},
        {SDLK_RIGHT, "Right"},   {SDLK_HOME, "Home"},
        {SDLK_END, "End"},       {SDLK_PAGEUP, "PgUp"},
        {SDLK_PAGEDOWN, "PgDn"}, {SDLK_INSERT, "Ins"},
        {SDLK_DELETE, "Del"},    {SDLK_F1, "F1"},
        {SDLK_F2, "F2"},         {SDLK_F3, "F3"},
        {SDLK_F4, "F4"},         {SDLK_F5, "F5"},
        {SDLK_F6, "F6"},         {SDLK_F7, "F7"},
        {SDLK_F8, "F8"},         {SDLK_F9, "F9"},
        {SDLK_F10, "F10"},
    };
    // With Num Lock off the keypad is a second set of cursor keys; with it on, its digits
    // arrive as text.
    static constexpr entry keypad[] = {
        {SDLK_KP_8, "Up"},   {SDLK_KP_2, "Down"},     {SDLK_KP_4, "Left"}, {SDLK_KP_6, "Right"},
        {SDLK_KP_7, "Home"}, {SDLK_KP_1, "End"},      {SDLK_KP_9, "PgUp"}, {SDLK_KP_3, "PgDn"},
        {SDLK_KP_0, "Ins"},  {SDLK_KP_PERIOD, "Del"},
    };
    for (const auto& e : table)
        if (e.key == key) return pc_key_named(e.name, code);
    if (mod & KMOD_NUM) return false;
    for (const auto& e : keypad)
        if (e.key == key) return pc_key_named(e.name, code);
    return false;
}

}  // namespace

bool sdl_key_special(SDL_Keycode key, Uint16 mod, std::uint8_t& ascii, std::uint8_t& scan) {
    pc_key code;
    if (!special_key(key, mod, code)) return false;
    ascii = code.ascii;
    scan = code.scan;
    return true;
}

void sdl_key_push(std::uint8_t ascii, std::uint8_t scan) {
    key_hold_enter(ascii, scan, backend_clock_ticks());
}

void sdl_key_text(const char* text) {
    // Characters come from text input, so Shift, Caps Lock and the keyboard layout are the
    // system's.
    for (const char* p = text; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 32 && c < 127) sdl_key_push(c, 0);
    }
}
