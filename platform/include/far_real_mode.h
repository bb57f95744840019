// far.h's operations for 16-bit real mode: a block outside the program's segment is a
// segment:offset pair, reached through FS or GS. GCC's named address spaces exist for C only,
// so the accesses are inline assembly. Every value is constant-initialised: the DOS image runs
// no static constructors.
#pragma once

#include <cstddef>
#include <cstdint>

struct far_cptr {
    std::uint16_t off = 0;
    std::uint16_t seg = 0;
    constexpr far_cptr() = default;
    constexpr far_cptr(decltype(nullptr)) {}
    constexpr far_cptr(std::uint16_t segment, std::uint16_t offset) : off(offset), seg(segment) {}
};

struct far_ptr {
    std::uint16_t off = 0;
    std::uint16_t seg = 0;
    constexpr far_ptr() = default;
    constexpr far_ptr(decltype(nullptr)) {}
    constexpr far_ptr(std::uint16_t segment, std::uint16_t offset) : off(offset), seg(segment) {}
    constexpr operator far_cptr() const { return far_cptr(seg, off); }
};

inline bool far_is_null(far_cptr p) {
    return p.seg == 0 && p.off == 0;
}

inline void far_store_byte(far_ptr base, std::uint16_t offset, std::uint8_t value) {
    const std::uint32_t at = static_cast<std::uint16_t>(base.off + offset);
    asm volatile("movw %w0, %%fs\n\tmovb %b2, %%fs:(%1)"
                 :
                 : "r"(base.seg), "r"(at), "q"(value)
                 : "memory");
}

inline std::uint8_t far_load_byte(far_cptr base, std::uint16_t offset) {
    const std::uint32_t at = static_cast<std::uint16_t>(base.off + offset);
    std::uint8_t value;
    asm volatile("movw %w1, %%gs\n\tmovb %%gs:(%2), %b0"
                 : "=q"(value)
                 : "r"(base.seg), "r"(at)
                 : "memory");
    return value;
}

// The string instructions write through ES only, so ES is switched and put back around them;
// the compiler assumes ES equals DS everywhere else.
inline void far_fill(far_ptr dst, std::uint8_t value, std::uint16_t count) {
    std::uint32_t di = dst.off;
    std::uint32_t cx = count;
    asm volatile("pushw %%es\n\tmovw %w3, %%es\n\tcld\n\trep stosb %%al, %%es:(%%di)\n\tpopw %%es"
                 : "+D"(di), "+c"(cx)
                 : "a"(value), "r"(dst.seg)
                 : "memory");
}

// A row, lowest address first, four bytes a step and the rest one by one.
inline void far_fill_bytes(far_ptr base, std::uint16_t offset, std::uint8_t value,
                           std::uint16_t count) {
    std::uint32_t di = static_cast<std::uint16_t>(base.off + offset);
    std::uint32_t words = count / 4u;
    const std::uint32_t rest = count % 4u;
    const std::uint32_t four = value * 0x01010101u;
    asm volatile(
        "pushw %%es\n\tmovw %w4, %%es\n\tcld\n\t"
        "rep stosl %%eax, %%es:(%%di)\n\t"
        "movl %3, %%ecx\n\t"
        "rep stosb %%al, %%es:(%%di)\n\tpopw %%es"
        : "+D"(di), "+c"(words)
        : "a"(four), "r"(rest), "r"(base.seg)
        : "memory");
}

// The same from the program's own data (DS:SI), two bytes a step.
inline void far_store_bytes(far_ptr base, std::uint16_t offset, const std::uint8_t* src,
                            std::uint16_t count) {
    std::uint32_t si = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(src));
    std::uint32_t di = static_cast<std::uint16_t>(base.off + offset);
    std::uint32_t words = count / 2u;
    const std::uint32_t rest = count % 2u;
    asm volatile(
        "pushw %%es\n\tmovw %w4, %%es\n\tcld\n\t"
        "rep movsw %%ds:(%%si), %%es:(%%di)\n\t"
        "movl %3, %%ecx\n\t"
        "rep movsb %%ds:(%%si), %%es:(%%di)\n\tpopw %%es"
        : "+S"(si), "+D"(di), "+c"(words)
        : "r"(rest), "r"(base.seg)
        : "memory");
}

// Each run of non-zero bytes is found with SCASB, which reads through ES only, and copied with
// MOVSW; the destination lies `delta` bytes past the source, modulo the segment.
inline void far_store_opaque(far_ptr base, std::uint16_t offset, const std::uint8_t* src,
                             std::uint16_t count) {
    std::uint32_t si = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(src));
    std::uint32_t cx = count;
    const std::uint32_t delta = static_cast<std::uint16_t>(base.off + offset - si);
    asm volatile(
        "pushw %%es\n\tcld\n\txorb %%al, %%al\n"
        "1:\n\t"
        "jcxz 3f\n\t"
        "pushw %%ds\n\tpopw %%es\n\t"
        "movw %%si, %%di\n\t"
        "repe scasb %%es:(%%di), %%al\n\t"  // past the transparent bytes
        "je 3f\n\t"
        "decw %%di\n\tincw %%cx\n\tmovw %%di, %%si\n\t"
        "repne scasb %%es:(%%di), %%al\n\t"  // to the end of the opaque run
        "jne 2f\n\t"
        "decw %%di\n\tincw %%cx\n"
        "2:\n\t"
        "pushw %%cx\n\t"
        "movw %%di, %%cx\n\tsubw %%si, %%cx\n\t"
        "movw %%si, %%di\n\taddw %%dx, %%di\n\t"
        "movw %%bx, %%es\n\t"
        "shrw %%cx\n\t"
        "rep movsw %%ds:(%%si), %%es:(%%di)\n\t"
        "adcw %%cx, %%cx\n\t"
        "rep movsb %%ds:(%%si), %%es:(%%di)\n\t"
        "popw %%cx\n\t"
        "jmp 1b\n"
        "3:\n\t"
        "popw %%es"
        : "+S"(si), "+c"(cx)
        : "d"(delta), "b"(static_cast<std::uint32_t>(base.seg))
        : "eax", "edi", "memory", "cc");
}

// A block copy, lowest address first, four bytes a step and the rest one by one.
inline void far_copy(far_ptr dst, far_cptr src, std::uint16_t count) {
    std::uint32_t si = src.off;
    std::uint32_t di = dst.off;
    std::uint32_t words = count / 4u;
    std::uint32_t rest = count % 4u;
    asm volatile(
        "pushw %%es\n\tmovw %w4, %%es\n\tmovw %w5, %%fs\n\tcld\n\t"
        "rep movsl %%fs:(%%si), %%es:(%%di)\n\t"
        "movl %3, %%ecx\n\t"
        "rep movsb %%fs:(%%si), %%es:(%%di)\n\tpopw %%es"
        : "+S"(si), "+D"(di), "+c"(words)
        : "r"(rest), "r"(dst.seg), "r"(src.seg)
        : "memory");
}
