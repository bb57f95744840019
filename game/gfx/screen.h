// The screen of the 320 x 200 mode: the back buffer, the clipped pixel and rectangle, and
// present, which puts the back buffer on the screen.
#pragma once

#include <cstdint>

#include "far.h"
#include "platform.h"

constexpr std::int16_t screen_width = mode_13h_width;
constexpr std::int16_t screen_height = mode_13h_height;

extern far_ptr screen_buffer;
extern std::uint16_t buffer_size;

void set_mode13h();
void set_text_mode();
void putpixel_(std::int16_t x, std::int16_t y, std::uint8_t color);
void draw_rect(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h, std::uint8_t color);
void present();

// Where a pixel drawn now lands: the back buffer, or the frame memory when there is none.
far_ptr screen_target();

// Draws count pixels from `pixels`, the first at (x, y), rightwards and clipped to the screen:
// the bytes putpixel_ would write for each of them, in the same order.
void draw_row(std::int16_t x, std::int16_t y, const std::uint8_t* pixels, std::int16_t count);
