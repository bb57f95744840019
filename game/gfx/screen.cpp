#include "gfx/screen.h"

#include "platform.h"

far_ptr screen_buffer = nullptr;
std::uint16_t buffer_size = mode_13h_bytes;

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

far_ptr screen_target() {
    return far_is_null(screen_buffer) ? bios_frame_memory() : screen_buffer;
}

// Each row of the rectangle that is on the screen is filled at once: the pixels putpixel_
// would keep, top to bottom and left to right.
void draw_rect(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h, std::uint8_t color) {
    // The bounds wrap as 16-bit values do, so a huge width cannot reach past 32767.
    const auto bottom = static_cast<std::int16_t>(y + h);
    const auto right = static_cast<std::int16_t>(x + w);
    const std::int16_t top = y < 0 ? std::int16_t{0} : y;
    const std::int16_t end_row = bottom > screen_height ? screen_height : bottom;
    const std::int16_t left = x < 0 ? std::int16_t{0} : x;
    const std::int16_t end_col = right > screen_width ? screen_width : right;
    if (left >= end_col) return;
    const far_ptr target = screen_target();
    const auto count = static_cast<std::uint16_t>(end_col - left);
    auto at = static_cast<std::uint16_t>(top * screen_width + left);
    for (std::int16_t r = top; r < end_row; ++r) {
        far_fill_bytes(target, at, color, count);
        at = static_cast<std::uint16_t>(at + screen_width);
    }
}

void draw_row(std::int16_t x, std::int16_t y, const std::uint8_t* pixels, std::int16_t count) {
    if (y < 0 || y >= screen_height) return;
    // Columns are counted without a 16-bit wrap: a wrapped column would be negative anyway.
    const int first = x < 0 ? -x : 0;
    const int end = count < screen_width - x ? count : screen_width - x;
    if (first >= end) return;
    far_store_bytes(screen_target(), static_cast<std::uint16_t>(y * screen_width + x + first),
                    pixels + first, static_cast<std::uint16_t>(end - first));
}

void present() {
    if (far_is_null(screen_buffer)) return;
    far_copy(bios_frame_memory(), screen_buffer, buffer_size);
}
