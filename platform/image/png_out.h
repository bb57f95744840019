// Pictures of indexed frames as PNG files, in the default palette.
#pragma once

#include <cstdint>

// Writes w x h palette indices, row by row, as an 8-bit RGB PNG in the default palette.
// Returns false, with nothing left behind, when the file cannot be written.
bool write_png_indexed(const char* path, const std::uint8_t* pixels, int w, int h);
