#include "gfx/pcx.h"

#include "gfx/screen.h"
#include "platform.h"

std::uint8_t sprite_data[sprite_w * sprite_h];
std::uint8_t compy_sprite_data[compy_w * compy_h];
std::uint8_t medium_enemy_data[medium_w * medium_h];
std::uint8_t large_enemy_data[large_w * large_h];

namespace {

constexpr std::int16_t image_width = screen_width;
constexpr std::int16_t image_height = screen_height;
constexpr std::uint16_t header_size = 128;

// A read that delivers nothing leaves b as it was, so decoding goes on with the last byte.
// Only a stalled empty run (C0h) would never advance; there the rest of the picture is 0.
void next_byte(std::int16_t fd, std::uint8_t& b) {
    if (dos_read(fd, &b, 1) <= 0 && b == 0xC0) b = 0;
}

void copy_row_part(const std::uint8_t* row, std::int16_t y, std::int16_t left, std::int16_t top,
                   std::int16_t w, std::int16_t h, std::uint8_t* data) {
    if (y < top || y >= top + h) return;
    std::uint8_t* dst = data + (y - top) * w;
    for (std::int16_t x = 0; x < w; ++x) dst[x] = row[left + x];
}

}  // namespace

void load_pcx_part(std::int16_t fd, std::uint8_t* buf, std::uint16_t count) {
    std::uint16_t total = 0;
    while (total < count) {
        const std::int16_t r = dos_read(fd, buf + total, static_cast<std::uint16_t>(count - total));
        if (r <= 0) return;
        total = static_cast<std::uint16_t>(total + r);
    }
}

void load_pcx() {
    const std::int16_t fd = dos_open_read("BIN\\BG.PCX");
    if (fd < 0) return;

    std::uint8_t header[header_size];
    load_pcx_part(fd, header, header_size);

    std::uint8_t row[image_width];
    // Starting at 0 makes a file with no pixel bytes at all decode as colour 0.
    std::uint8_t b = 0;
    for (std::int16_t y = 0; y < image_height; ++y) {
        std::int16_t x = 0;
        while (x < image_width) {
            next_byte(fd, b);
            if ((b & 0xC0) == 0xC0) {
                std::uint8_t count = b & 0x3F;
                next_byte(fd, b);
                // What is left of a run at the end of the row is dropped.
                while (count != 0 && x < image_width) {
                    row[x++] = b;
                    --count;
                }
            } else {
                row[x++] = b;
            }
        }

        copy_row_part(row, y, sprite_x, sprite_y, sprite_w, sprite_h, sprite_data);
        copy_row_part(row, y, compy_x, compy_y, compy_w, compy_h, compy_sprite_data);
        copy_row_part(row, y, medium_x, medium_y, medium_w, medium_h, medium_enemy_data);
        copy_row_part(row, y, large_x, large_y, large_w, large_h, large_enemy_data);
        if (y >= logo_y1 && y <= logo_y2)
            draw_row(logo_x1, y, row + logo_x1, logo_x2 - logo_x1 + 1);
    }
    dos_close(fd);
}

// Each row is drawn at once, its zero bytes left out. Only the rows and columns on the screen
// are drawn: putpixel_ would drop the others, and a position past 32767 that wraps to a
// negative one is off the screen too.
void draw_sprite(std::int16_t x, std::int16_t y, const std::uint8_t* data, std::int16_t w,
                 std::int16_t h) {
    const int first_row = y < 0 ? -y : 0;
    const int end_row = h < screen_height - y ? h : screen_height - y;
    const int first_col = x < 0 ? -x : 0;
    const int end_col = w < screen_width - x ? w : screen_width - x;
    if (first_row >= end_row || first_col >= end_col) return;
    const far_ptr target = screen_target();
    const auto count = static_cast<std::uint16_t>(end_col - first_col);
    auto at = static_cast<std::uint16_t>((y + first_row) * screen_width + x + first_col);
    const std::uint8_t* line = data + first_row * w + first_col;
    for (int py = first_row; py < end_row; ++py) {
        far_store_opaque(target, at, line, count);
        at = static_cast<std::uint16_t>(at + screen_width);
        line += w;
    }
}
