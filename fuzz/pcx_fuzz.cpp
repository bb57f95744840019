// libFuzzer target: load_pcx on arbitrary files. It must end, stay inside its buffers and
// the screen, draw nothing outside the logo, and close what it opened.
//
// The platform's files are stood in for by the input in memory, under the same contract:
// a read delivers up to the count asked for, 0 at the end (or an error), and leaves the
// buffer untouched when it delivers nothing. The first input byte picks how it behaves,
// the rest is the file:
//   bits 0..5  the most bytes one read delivers, less one (reads that deliver in pieces)
//   bit 6      the file is missing
//   bit 7      reads past the end fail instead of delivering 0
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "gfx/pcx.h"
#include "gfx/screen.h"
#include "platform.h"

namespace {

constexpr std::int16_t the_handle = 5;
constexpr std::uint8_t untouched = 0xEE;

const std::uint8_t* file_data = nullptr;
std::size_t file_size = 0;
std::size_t file_pos = 0;
std::uint16_t piece = 1;
bool missing = false;
bool error_at_end = false;
bool open = false;
unsigned long reads = 0;

std::array<std::uint8_t, 64000> back{};
std::array<std::uint8_t, 64000> frame{};

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

// ---- The few platform services the decoder and the screen use ------------------------

std::int16_t dos_open_read(const char* path) {
    check(std::strcmp(path, "BIN\\BG.PCX") == 0);
    check(!open);
    if (missing) return -2;
    open = true;
    file_pos = 0;
    return the_handle;
}

std::int16_t dos_read(std::int16_t handle, void* buffer, std::uint16_t count) {
    check(handle == the_handle && open);
    ++reads;
    if (file_pos >= file_size) return error_at_end ? -5 : 0;
    std::size_t n = count < piece ? count : piece;
    if (n > file_size - file_pos) n = file_size - file_pos;
    std::memcpy(buffer, file_data + file_pos, n);
    file_pos += n;
    return static_cast<std::int16_t>(n);
}

void dos_close(std::int16_t handle) {
    check(handle == the_handle && open);
    open = false;
}

void bios_set_video_mode(std::uint8_t) {}
far_ptr bios_frame_memory() {
    return frame.data();
}
void far_copy(far_ptr dst, far_cptr src, std::uint16_t count) {
    std::memmove(dst, src, count);
}

// ---- The target ----------------------------------------------------------------------

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    piece = static_cast<std::uint16_t>((data[0] & 0x3F) + 1);
    missing = (data[0] & 0x40) != 0;
    error_at_end = (data[0] & 0x80) != 0;
    file_data = data + 1;
    file_size = size - 1;
    reads = 0;
    back.fill(untouched);
    frame.fill(untouched);
    screen_buffer = back.data();

    load_pcx();

    check(!open);
    // Every read that delivers takes at least one byte of the file, and the header stops at
    // its first read that delivers nothing. A pixel costs at most two reads that deliver
    // nothing, and an empty run (C0h, then its byte) draws nothing but takes a byte from the
    // file with its first read; its second fails at most once, as every read after it fails.
    check(reads <= file_size + 2 * 64000 + 2);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const bool logo = x >= logo_x1 && x <= logo_x2 && y >= logo_y1 && y <= logo_y2;
            const std::uint8_t p = back[y * 320 + x];
            check(logo && !missing ? true : p == untouched);
        }
    for (std::uint8_t p : frame) check(p == untouched);
    return 0;
}
