// DOS files and directories on a real PC: open, read and close by handle, and make a
// directory, each one DOS call (int 21h).
#include <cstdint>

#include "dos/dos_int.h"
#include "platform.h"

std::int16_t dos_open_read(const char* path) {
    dos_regs r;
    r.ax = 0x3D00;
    r.dx = near_offset(path);
    const dos_regs out = dos_call(r);
    return out.carry ? static_cast<std::int16_t>(-out.ax) : static_cast<std::int16_t>(out.ax);
}

std::int16_t dos_read(std::int16_t handle, void* buffer, std::uint16_t count) {
    if (count > 0x7FFF) count = 0x7FFF;  // the count comes back in a signed word
    dos_regs r;
    r.ax = 0x3F00;
    r.bx = static_cast<std::uint16_t>(handle);
    r.cx = count;
    r.dx = near_offset(buffer);
    const dos_regs out = dos_call(r);
    return out.carry ? static_cast<std::int16_t>(-out.ax) : static_cast<std::int16_t>(out.ax);
}

void dos_close(std::int16_t handle) {
    dos_regs r;
    r.ax = 0x3E00;
    r.bx = static_cast<std::uint16_t>(handle);
    dos_call(r);
}

bool dos_make_directory(const char* path) {
    dos_regs r;
    r.ax = 0x3900;
    r.dx = near_offset(path);
    return !dos_call(r).carry;
}
