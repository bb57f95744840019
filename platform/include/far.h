// Memory that lies outside the program's own data on the PC: the back buffer, the frame
// memory at A000h, the ROM font and the BIOS data area. The game reaches it only through
// these few operations, so a 16-bit build can give them segment:offset pointers while
// here they are plain pointers.
#pragma once

#include <cstddef>
#include <cstdint>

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

inline std::uint16_t far_load_word(far_cptr base, std::uint16_t offset) {
    return static_cast<std::uint16_t>(base[offset] | (base[offset + 1] << 8));
}

inline void far_fill(far_ptr dst, std::uint8_t value, std::uint16_t count) {
    for (std::uint16_t i = 0; i < count; ++i) dst[i] = value;
}

// A block copy, lowest address first. A copy into the frame memory is how a picture is put
// on the screen, so the platform watches for it (see video_frame_copied in platform.h).
void far_copy(far_ptr dst, far_cptr src, std::uint16_t count);
