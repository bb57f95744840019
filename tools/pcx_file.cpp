#include "pcx_file.h"

#include "common/palette.h"

namespace {

constexpr std::uint8_t max_run = 63;
constexpr std::uint8_t run_flag = 0xC0;
constexpr std::uint8_t palette_marker = 0x0C;

void put_word(std::vector<std::uint8_t>& out, std::size_t at, int value) {
    out[at] = static_cast<std::uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

void put_colour(std::vector<std::uint8_t>& out, std::size_t at, int index) {
    for (int k = 0; k < 3; ++k) out[at + k] = dac_to_8bit(vga_default_palette[index][k]);
}

}  // namespace

void encode_pcx_row(const std::uint8_t* row, int width, std::vector<std::uint8_t>& out) {
    int x = 0;
    while (x < width) {
        const std::uint8_t value = row[x];
        int run = 1;
        while (x + run < width && run < max_run && row[x + run] == value) ++run;
        // A lone pixel below 192 is its own byte; anything else needs the count byte, since a
        // byte with both top bits set would be read as a count.
        if (run > 1 || (value & run_flag) == run_flag)
            out.push_back(static_cast<std::uint8_t>(run_flag | run));
        out.push_back(value);
        x += run;
    }
}

std::vector<std::uint8_t> encode_pcx(const std::uint8_t* pixels, int width, int height) {
    std::vector<std::uint8_t> out(128, 0);
    out[0] = 10;  // ZSoft
    out[1] = 5;   // version 3.0 and later: a 256-colour palette may follow the picture
    out[2] = 1;   // run-length encoded
    out[3] = 8;   // bits per pixel in each plane
    put_word(out, 4, 0);
    put_word(out, 6, 0);
    put_word(out, 8, width - 1);
    put_word(out, 10, height - 1);
    put_word(out, 12, 72);  // dots per inch, so viewers show it at its natural size
    put_word(out, 14, 72);
    // Readers that know only 16 colours take these.
    for (int i = 0; i < 16; ++i) put_colour(out, 16 + 3 * static_cast<std::size_t>(i), i);
    out[65] = 1;                                     // one plane of 8-bit indices
    const int bytes_per_line = width + (width & 1);  // always even
    put_word(out, 66, bytes_per_line);
    put_word(out, 68, 1);  // colour palette
    put_word(out, 70, width);
    put_word(out, 72, height);

    std::vector<std::uint8_t> row(static_cast<std::size_t>(bytes_per_line), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) row[x] = pixels[static_cast<std::size_t>(y) * width + x];
        encode_pcx_row(row.data(), bytes_per_line, out);
    }

    out.push_back(palette_marker);
    const std::size_t at = out.size();
    out.resize(at + 768);
    for (int i = 0; i < 256; ++i) put_colour(out, at + 3 * static_cast<std::size_t>(i), i);
    return out;
}
