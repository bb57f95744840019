// Memory that lies outside the program's own data on the PC: the back buffer, the frame
// memory at A000h, the ROM font and the BIOS data area. The game reaches it only through the
// operations below, never by dereferencing or by pointer arithmetic, so that a 16-bit build can
// give them a segment:offset form while hosted builds give them plain pointers.
//
// What every form provides, and all the game relies on:
//   far_ptr, far_cptr   a writable block and a read-only view; a far_ptr converts to a
//                       far_cptr, and both take nullptr as their null value
//   far_is_null(p)
//   far_store_byte(p, offset, v), far_load_byte(p, offset)
//   far_fill(p, v, count), far_copy(dst, src, count)   whole-block operations
//   far_fill_bytes(p, offset, v, count)                count bytes of v from offset on
//   far_store_bytes(p, offset, src, count)             count bytes of the program's own
//                                                      array src from offset on
//   far_store_opaque(p, offset, src, count)            the same, but only src's non-zero
//                                                      bytes: a zero leaves its byte as it was
// The row operations write lowest address first, the same bytes as far_store_byte would one
// by one; they are what the screen's rectangles, sprites and logo are drawn with.
// A copy into the frame memory is how a picture is put on the screen, so the platform
// watches far_copy for it.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(ZANTOR_REAL_MODE)
#include "far_real_mode.h"
#else
#include <cstring>

using far_ptr = std::uint8_t*;
using far_cptr = const std::uint8_t*;

inline bool far_is_null(far_cptr p) {
    return p == nullptr;
}

inline void far_store_byte(far_ptr base, std::uint16_t offset, std::uint8_t value) {
    base[offset] = value;
}

inline std::uint8_t far_load_byte(far_cptr base, std::uint16_t offset) {
    return base[offset];
}

inline void far_fill(far_ptr dst, std::uint8_t value, std::uint16_t count) {
    for (std::uint16_t i = 0; i < count; ++i) dst[i] = value;
}

inline void far_fill_bytes(far_ptr base, std::uint16_t offset, std::uint8_t value,
                           std::uint16_t count) {
    std::memset(base + offset, value, count);
}

inline void far_store_bytes(far_ptr base, std::uint16_t offset, const std::uint8_t* src,
                            std::uint16_t count) {
    std::memcpy(base + offset, src, count);
}

inline void far_store_opaque(far_ptr base, std::uint16_t offset, const std::uint8_t* src,
                             std::uint16_t count) {
    for (std::uint16_t i = 0; i < count; ++i)
        if (src[i] != 0) base[offset + i] = src[i];
}

// A block copy, lowest address first.
void far_copy(far_ptr dst, far_cptr src, std::uint16_t count);

#endif
