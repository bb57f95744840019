// The sprite sheet BIN\BG.PCX: an 8-bit run-length encoded 320 x 200 picture whose colours
// are indices into the default palette. The game keeps only the sprites and the logo it
// cuts from fixed rectangles of it.
#pragma once

#include <cstdint>

// Where each sprite lies in the sheet, and its size.
constexpr std::int16_t sprite_x = 201;
constexpr std::int16_t sprite_y = 153;
constexpr std::int16_t sprite_w = 14;
constexpr std::int16_t sprite_h = 14;

constexpr std::int16_t compy_x = 225;
constexpr std::int16_t compy_y = 154;
constexpr std::int16_t compy_w = 7;
constexpr std::int16_t compy_h = 12;

constexpr std::int16_t medium_x = 242;
constexpr std::int16_t medium_y = 134;
constexpr std::int16_t medium_w = 12;
constexpr std::int16_t medium_h = 36;

constexpr std::int16_t large_x = 265;
constexpr std::int16_t large_y = 79;
constexpr std::int16_t large_w = 20;
constexpr std::int16_t large_h = 60;

// The logo is put on the screen where it lies in the sheet, corners included.
constexpr std::int16_t logo_x1 = 10;
constexpr std::int16_t logo_y1 = 75;
constexpr std::int16_t logo_x2 = 132;
constexpr std::int16_t logo_y2 = 145;

// The sprites, row by row, colour 0 transparent. Zero until load_pcx fills them.
extern std::uint8_t sprite_data[sprite_w * sprite_h];
extern std::uint8_t compy_sprite_data[compy_w * compy_h];
extern std::uint8_t medium_enemy_data[medium_w * medium_h];
extern std::uint8_t large_enemy_data[large_w * large_h];

// Decodes BIN\BG.PCX one row at a time: copies the sprites into their buffers and draws the
// logo on the screen. Does nothing when the file cannot be opened.
void load_pcx();

// Reads up to count bytes into buf, stopping early at the end of the file or on an error.
void load_pcx_part(std::int16_t fd, std::uint8_t* buf, std::uint16_t count);

// Draws a w x h sprite with its top left corner at (x, y); colour 0 is left undrawn.
void draw_sprite(std::int16_t x, std::int16_t y, const std::uint8_t* data, std::int16_t w,
                 std::int16_t h);
