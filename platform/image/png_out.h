// Pictures as PNG files: indexed frames in the default palette, and the tools' RGBA pictures.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Writes w x h palette indices, row by row, as an 8-bit RGB PNG in the default palette.
// Returns false, with the reason in `error` and nothing made or destroyed, when the file
// cannot be written: the file at `path` is replaced only by a whole picture (file_out.h).
bool write_png_indexed(const char* path, const std::uint8_t* pixels, int w, int h,
                       std::string* error = nullptr);

// Writes w x h palette indices as an indexed PNG whose palette is the default one, into `f`,
// which it closes. `pixel_w` : `pixel_h` is the shape of a pixel, recorded in the file (pHYs)
// so that viewers that honour it show the picture at that shape. False on any failure.
bool write_png_paletted(std::FILE* f, const std::uint8_t* pixels, int w, int h, int pixel_w,
                        int pixel_h);

// Writes w x h pixels of four bytes, red, green, blue and alpha, as an RGBA PNG, whole or not
// at all as write_png_indexed does.
bool write_png_rgba(const char* path, const std::uint8_t* rgba, int w, int h,
                    std::string* error = nullptr);
