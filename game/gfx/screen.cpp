#include "gfx/screen.h"

#include "platform.h"

namespace {
constexpr std::int16_t screen_width = 320;
constexpr std::int16_t screen_height = 200;
}  // namespace

far_ptr screen_buffer = nullptr;
std::uint16_t buffer_size = 64000;

void set_mode13h() {
    bios_set_video_mode(video_mode_13h);
}

void set_text_mode() {
    bios_set_video_mode(video_mode_text);
}

void putpixel_(std::int16_t x, std::int16_t y, std::uint8_t color) {
    if (x < 0 || x >= screen_width || y < 0 || y >= screen_height) return;
    const auto offset = static_cast<std::uint16_t>(y * screen_width + x);
    if (!far_is_null(screen_buffer))
        far_store_byte(screen_buffer, offset, color);
    else
        far_store_byte(bios_frame_memory(), offset, color);
}

void draw_rect(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h, std::uint8_t color) {
    // The bounds wrap as 16-bit values do, so a huge width cannot reach past 32767.
    const auto bottom = static_cast<std::int16_t>(y + h);
    const auto right = static_cast<std::int16_t>(x + w);
    for (std::int16_t r = y; r < bottom; ++r)
        for (std::int16_t k = x; k < right; ++k) putpixel_(k, r, color);
}

void present() {
    if (far_is_null(screen_buffer)) return;
    far_copy(bios_frame_memory(), screen_buffer, buffer_size);
}
