#include "gfx/text.h"

#include "gfx/screen.h"
#include "platform.h"

void draw_char(std::int16_t x, std::int16_t y, char ch, std::uint8_t color) {
    const auto code = static_cast<std::uint8_t>(ch);
    // The font holds codes 0 to 127 only; the game never prints the others.
    if (code > 127) return;
    const far_cptr font = bios_font_table();
    for (std::int16_t i = 0; i < 8; ++i) {
        const std::uint8_t bits = far_load_byte(font, static_cast<std::uint16_t>(code * 8 + i));
        for (std::int16_t j = 0; j < 8; ++j)
            if (bits & (0x80 >> j))
                putpixel_(static_cast<std::int16_t>(x + j), static_cast<std::int16_t>(y + i),
                          color);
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
