// Build tool: draws the desktop icon from a pixel grid in art/ at one square size, each grid
// pixel a block of whole pixels so the icon is as crisp at 256 as at 16. Colour 0 (the
// sprites' see-through colour) is left transparent; the grid is centred in the square.
//
//   icon_render GRID.TXT SIZE OUT.PNG
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "art_sheet.h"
#include "common/palette.h"
#include "host/file_out.h"
#include "image/png_out.h"

namespace {

// The grid scaled by the largest whole factor that fits size x size, as RGBA rows.
std::vector<std::uint8_t> render_icon(const pixel_grid& grid, int size) {
    const int scale = size / std::max(grid.width, grid.height);
    const int left = (size - grid.width * scale) / 2;
    const int top = (size - grid.height * scale) / 2;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 0);
    for (int y = 0; y < grid.height * scale; ++y) {
        for (int x = 0; x < grid.width * scale; ++x) {
            const std::uint8_t index = grid.pixels[(y / scale) * grid.width + x / scale];
            if (index == 0) continue;
            std::uint8_t* out = &rgba[((static_cast<std::size_t>(top + y) * size) + left + x) * 4];
            for (int k = 0; k < 3; ++k) out[k] = dac_to_8bit(vga_default_palette[index][k]);
            out[3] = 255;
        }
    }
    return rgba;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s GRID.TXT SIZE OUT.PNG\n", argv[0]);
        return 2;
    }
    file_out_survive_size_limit();
    pixel_grid grid;
    std::string error;
    if (!read_pixel_grid(argv[1], grid, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const int size = std::atoi(argv[2]);
    if (size < std::max(grid.width, grid.height) || size > 1024) {
        std::fprintf(stderr, "%s: the %d x %d grid does not fit an icon of %s\n", argv[0],
                     grid.width, grid.height, argv[2]);
        return 2;
    }
    if (!write_png_rgba(argv[3], render_icon(grid, size).data(), size, size)) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
