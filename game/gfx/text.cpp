#include "gfx/text.h"

#include "gfx/screen.h"
#include "platform.h"

// Each run of set bits in a row of the glyph is filled at once. Only the rows and columns on
// the screen are drawn, as putpixel_ would keep them, top to bottom and left to right.
void draw_char(std::int16_t x, std::int16_t y, char ch, std::uint8_t color) {
    const auto code = static_cast<std::uint8_t>(ch);
    // The font holds codes 0 to 127 only; the game never prints the others.
    if (code > 127) return;
    const int first_row = y < 0 ? -y : 0;
    const int end_row = 8 < screen_height - y ? 8 : screen_height - y;
    const int first_col = x < 0 ? -x : 0;
    const int end_col = 8 < screen_width - x ? 8 : screen_width - x;
    if (first_col >= end_col) return;
    // The glyph's columns first_col to end_col - 1, bit 7 leftmost.
    const auto visible = static_cast<std::uint8_t>((0xFF >> first_col) & (0xFF << (8 - end_col)));
    const far_cptr font = bios_font_table();
    const far_ptr target = screen_target();
    for (int i = first_row; i < end_row; ++i) {
        auto bits = static_cast<std::uint8_t>(
            far_load_byte(font, static_cast<std::uint16_t>(code * 8 + i)) & visible);
        const int row_at = (y + i) * screen_width + x;
        for (int j = 0; bits != 0;) {
            for (; !(bits & 0x80); ++j) bits = static_cast<std::uint8_t>(bits << 1);
            const int start = j;
            for (; bits & 0x80; ++j) bits = static_cast<std::uint8_t>(bits << 1);
            far_fill_bytes(target, static_cast<std::uint16_t>(row_at + start), color,
                           static_cast<std::uint16_t>(j - start));
        }
    }
}

void draw_text(std::int16_t x, std::int16_t y, const char* str, std::uint8_t color) {
    for (; *str; ++str) {
        draw_char(x, y, *str, color);
        x = static_cast<std::int16_t>(x + 8);
    }
}

void draw_bold_text(std::int16_t x, std::int16_t y, const char* str, std::uint8_t color) {
    for (; *str; ++str) {
        draw_char(x, y, *str, color);
        draw_char(static_cast<std::int16_t>(x + 1), y, *str, color);
        x = static_cast<std::int16_t>(x + 9);
    }
}
