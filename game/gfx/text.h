// Text from the ROM's 8 x 8 font, drawn pixel by pixel over whatever is there.
#pragma once

#include <cstdint>

void draw_char(std::int16_t x, std::int16_t y, char ch, std::uint8_t color);
void draw_text(std::int16_t x, std::int16_t y, const char* str, std::uint8_t color);
void draw_bold_text(std::int16_t x, std::int16_t y, const char* str, std::uint8_t color);
