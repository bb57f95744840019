// The sprite sheet as it is kept in art/: a description of the picture (sheet.txt) that
// paints a backdrop, frames and labels and places pixel grids, one file per sprite.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A rectangle of palette indices, read from a grid file: "at X Y", "size W H", lines
// "colour C N" giving each character its index, then "grid", the rows, and "end".
struct pixel_grid {
    std::string path;
    int x = -1, y = -1;  // where it lies in the sheet; -1 when the file does not say
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // row by row
};

bool read_pixel_grid(const std::string& path, pixel_grid& grid, std::string& error);

struct sheet_picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // row by row
    std::vector<pixel_grid> sprites;   // the grids placed with "sprite", in order
};

// Paints the sheet that the description at path draws. Files it names are relative to it.
bool render_sheet(const std::string& path, sheet_picture& sheet, std::string& error);
