// The DOS and BIOS calls the DOS backend makes, as small inline wrappers around `int`.
#pragma once

#include <cstdint>

// The registers a call sets or returns; carry is DOS's failure flag.
struct dos_regs {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, di = 0;
    bool carry = false;
};

// int 21h with DS:DX (and ES:DI) as given: DS = ES = the program's own segment throughout.
inline dos_regs dos_call(dos_regs in) {
    std::uint32_t ax = in.ax, bx = in.bx, cx = in.cx, dx = in.dx, di = in.di;
    bool carry;
    asm volatile("int $0x21"
                 : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx), "+D"(di), "=@ccc"(carry)
                 :
                 : "memory", "cc", "esi");
    dos_regs out;
    out.ax = static_cast<std::uint16_t>(ax);
    out.bx = static_cast<std::uint16_t>(bx);
    out.cx = static_cast<std::uint16_t>(cx);
    out.dx = static_cast<std::uint16_t>(dx);
    out.di = static_cast<std::uint16_t>(di);
    out.carry = carry;
    return out;
}

// A DOS call on a near pointer: the offset of an object in the program's segment.
inline std::uint16_t near_offset(const void* p) {
    return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(p));
}

// Writes to a DOS handle (40h): the count written, failed set when DOS refused. Standard
// output and the streams share it.
inline std::uint16_t dos_write_handle(std::uint16_t handle, const void* data, std::uint16_t count,
                                      bool& failed) {
    dos_regs r;
    r.ax = 0x4000;
    r.bx = handle;
    r.cx = count;
    r.dx = near_offset(data);
    const dos_regs out = dos_call(r);
    failed = out.carry;
    return out.carry ? 0 : out.ax;
}
