/*
 * Turns the default palette into a host's 32-bit pixels and finds where a new frame differs from
 * the one shown. changed_regions compares tiles and joins them into rectangles, and trim_region
 * can then narrow each rectangle to its differing pixels. Both only read the frames and keep
 * nothing between calls, so bringing `shown` up to date is left to the caller.
 */
#include "video/pixels.h"

#include <cstring>

#include "common/palette.h"
#include "video/scaler.h"

namespace {

constexpr int tiles_x = frame_w / change_tile_w;
constexpr int tiles_y = frame_h / change_tile_h;

}  // namespace

void palette_pixels(std::uint32_t (&pixels)[256], const pixel_layout& layout, bool dimmed) {
    for (int i = 0; i < 256; ++i) {
        const auto& v = vga_default_palette[static_cast<std::size_t>(i)];
        std::uint32_t c[3];
        for (int k = 0; k < 3; ++k) {
            const std::uint8_t full = dac_to_8bit(v[static_cast<std::size_t>(k)]);
            c[k] = dimmed ? paused_channel(full) : full;
        }
        pixels[i] = c[0] << layout.red_shift | c[1] << layout.green_shift |
                    c[2] << layout.blue_shift | layout.opaque;
    }
}

int changed_regions(const std::uint8_t* shown, const std::uint8_t* frame,
                    change_region (&regions)[change_tiles]) {
    bool dirty[tiles_y][tiles_x] = {};
    int changed = 0;
    for (int y = 0; y < frame_h; ++y) {
        const int at = y * frame_w;
        if (std::memcmp(shown + at, frame + at, frame_w) == 0) continue;
        // A tile's row is one 64-bit word: compared in a load each, not a call.
        static_assert(change_tile_w == sizeof(std::uint64_t));
        for (int t = 0; t < tiles_x; ++t) {
            bool& d = dirty[y / change_tile_h][t];
            // A tile already marked by an earlier pixel row is not compared or counted again.
            if (d) continue;
            std::uint64_t a;
            std::uint64_t b;
            std::memcpy(&a, shown + at + t * change_tile_w, sizeof a);
            std::memcpy(&b, frame + at + t * change_tile_w, sizeof b);
            if (a != b) {
                d = true;
                ++changed;
            }
        }
    }
    // Of 40 x 50 = 2000 tiles, 500 changed still give a list and 501 give -1, with `regions`
    // untouched.
    if (changed > tiles_x * tiles_y / 4) return -1;

    int count = 0;
    int above[tiles_x];  // the region whose run began at this column on the row above, or -1
    int here[tiles_x];
    for (int& i : above) i = -1;
    for (int ty = 0; ty < tiles_y; ++ty) {
        for (int& i : here) i = -1;
        for (int tx = 0; tx < tiles_x;) {
            if (!dirty[ty][tx]) {
                ++tx;
                continue;
            }
            const int begin = tx;
            while (tx < tiles_x && dirty[ty][tx]) ++tx;
            int i = above[begin];
            // Joins only when both ends match: tiles 3 and 4 dirty on tile rows 5 and 6 give one
            // region, x 24 to 40, y 20 to 28.
            if (i >= 0 && regions[i].x1 == tx * change_tile_w) {
                regions[i].y1 = (ty + 1) * change_tile_h;
            } else {
                // Each region holds at least one dirty tile of its own, so `count` cannot pass
                // change_tiles.
                i = count++;
                regions[i] = change_region{begin * change_tile_w, ty * change_tile_h,
                                           tx * change_tile_w, (ty + 1) * change_tile_h};
            }
            here[begin] = i;
        }
        std::memcpy(above, here, sizeof above);
    }
    return count;
}

void trim_region(const std::uint8_t* shown, const std::uint8_t* frame, change_region& region) {
    // The box starts inside out, so the first differing row sets every edge, and x0 < x1 at the
    // end means a difference was found.
    int x0 = region.x1;
    int x1 = region.x0;
    int y0 = region.y1;
    int y1 = region.y0;
    for (int y = region.y0; y < region.y1; ++y) {
        const std::uint8_t* a = shown + y * frame_w;
        const std::uint8_t* b = frame + y * frame_w;
        int left = region.x0;
        while (left < region.x1 && a[left] == b[left]) ++left;
        if (left == region.x1) continue;
        // Needs no lower bound: the pixel at `left` differs and stops it. If only pixels 10 and 12
        // differ, the row spans 10 to 13.
        int right = region.x1;
        while (a[right - 1] == b[right - 1]) --right;
        if (left < x0) x0 = left;
        if (right > x1) x1 = right;
        if (y < y0) y0 = y;
        y1 = y + 1;
    }
    if (x0 < x1) region = change_region{x0, y0, x1, y1};
}
