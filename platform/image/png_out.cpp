#include "image/png_out.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "common/palette.h"
#include "host/file_out.h"

namespace {

// What a picture is made of for libpng: its size, its colour type, its palette when it has
// one, the shape of its pixels when it records one (0 where not), and its rows one after
// another, `stride` bytes apart.
struct png_picture {
    int w;
    int h;
    int colour_type;
    const png_color* palette;
    int pixel_w;
    int pixel_h;
    const std::uint8_t* rows;
    std::size_t stride;
};

// A failure is the caller's to report, with its reason, so libpng prints nothing of its own.
void png_failed(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void png_warned(png_structp, png_const_charp) {}

// Writes the picture into `f`, leaving it open; false on any failure.
bool write_png_rows(std::FILE* f, const png_picture& p) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_failed, png_warned);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png))) ok = false;
    if (ok) {
        png_init_io(png, f);
        png_set_IHDR(png, info, static_cast<png_uint_32>(p.w), static_cast<png_uint_32>(p.h), 8,
                     p.colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        if (p.palette) png_set_PLTE(png, info, p.palette, 256);
        // Pixels per unit: a pixel pixel_w wide and pixel_h high is pixel_h per unit across
        // and pixel_w per unit down.
        if (p.pixel_w > 0)
            png_set_pHYs(png, info, static_cast<png_uint_32>(p.pixel_h),
                         static_cast<png_uint_32>(p.pixel_w), PNG_RESOLUTION_UNKNOWN);
        png_write_info(png, info);
        for (int y = 0; y < p.h; ++y)
            png_write_row(png, p.rows + static_cast<std::size_t>(y) * p.stride);
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    return ok && std::fflush(f) == 0;
}

// Writes the picture into `f` and closes it; false on any failure.
bool write_png(std::FILE* f, const png_picture& p) {
    const bool ok = write_png_rows(f, p);
    return std::fclose(f) == 0 && ok;
}

// Writes the picture as the file `path`, whole or not at all (see file_out.h).
bool write_png_file(const char* path, const png_picture& p, std::string* error) {
    std::string why;
    file_out out;
    const bool ok =
        file_out_open(path, out, why) && file_out_close(out, write_png_rows(out.f, p), why);
    if (!ok && error) *error = why;
    return ok;
}

}  // namespace

bool write_png_indexed(const char* path, const std::uint8_t* pixels, int w, int h,
                       std::string* error) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) {
        const auto& c = vga_default_palette[pixels[i]];
        for (int k = 0; k < 3; ++k) rgb[i * 3 + k] = dac_to_8bit(c[k]);
    }
    return write_png_file(
        path,
        {w, h, PNG_COLOR_TYPE_RGB, nullptr, 0, 0, rgb.data(), static_cast<std::size_t>(w) * 3},
        error);
}

bool write_png_paletted(std::FILE* f, const std::uint8_t* pixels, int w, int h, int pixel_w,
                        int pixel_h) {
    png_color palette[256];
    for (int i = 0; i < 256; ++i) {
        const auto& c = vga_default_palette[static_cast<std::size_t>(i)];
        palette[i] = png_color{dac_to_8bit(c[0]), dac_to_8bit(c[1]), dac_to_8bit(c[2])};
    }
    return write_png(f, {w, h, PNG_COLOR_TYPE_PALETTE, palette, pixel_w, pixel_h, pixels,
                         static_cast<std::size_t>(w)});
}

bool write_png_rgba(const char* path, const std::uint8_t* rgba, int w, int h, std::string* error) {
    return write_png_file(
        path,
        {w, h, PNG_COLOR_TYPE_RGB_ALPHA, nullptr, 0, 0, rgba, static_cast<std::size_t>(w) * 4},
        error);
}
