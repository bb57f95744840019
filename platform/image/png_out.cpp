#include "image/png_out.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "common/palette.h"

bool write_png_indexed(const char* path, const std::uint8_t* pixels, int w, int h) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 3);
    bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png))) ok = false;
    if (ok) {
        png_init_io(png, f);
        png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const auto& c = vga_default_palette[pixels[y * w + x]];
                for (int k = 0; k < 3; ++k) row[x * 3 + k] = dac_to_8bit(c[k]);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    if (std::fclose(f) != 0) ok = false;
    if (!ok) std::remove(path);
    return ok;
}

bool write_png_paletted(std::FILE* f, const std::uint8_t* pixels, int w, int h, int pixel_w,
                        int pixel_h) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    png_color palette[256];
    for (int i = 0; i < 256; ++i) {
        const auto& c = vga_default_palette[static_cast<std::size_t>(i)];
        palette[i] = png_color{dac_to_8bit(c[0]), dac_to_8bit(c[1]), dac_to_8bit(c[2])};
    }
    bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png))) ok = false;
    if (ok) {
        png_init_io(png, f);
        png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                     PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, palette, 256);
        // Pixels per unit: a pixel pixel_w wide and pixel_h high is pixel_h per unit across
        // and pixel_w per unit down.
        png_set_pHYs(png, info, static_cast<png_uint_32>(pixel_h),
                     static_cast<png_uint_32>(pixel_w), PNG_RESOLUTION_UNKNOWN);
        png_write_info(png, info);
        for (int y = 0; y < h; ++y)
            png_write_row(png, pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(w));
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    if (std::fclose(f) != 0) ok = false;
    return ok;
}
