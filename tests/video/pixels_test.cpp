// The changed regions the window and the page redraw, and the palette as their pixels.
#include "video/pixels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct pixel {
    int x, y;
};

// One case for either test: the pixels set to 7 on an all-zero picture, and the regions expected
// back as x0, y0, x1, y1. The right and bottom edges are exclusive, so the last pixel (319, 199)
// gives a region ending at 320, 200.
struct region_case {
    const char* what;
    std::vector<pixel> changed;
    std::vector<change_region> want;
};

TEST(changed_regions, give_the_tiles_that_changed_joined_along_rows_and_down_columns) {
    // Pixel (13, 9) lies in tile column 13 / 8 = 1 and tile row 9 / 4 = 2, hence x 8 to 16 and y 8
    // to 12. Results are compared by index, so the order of the regions counts too.
    const region_case cases[] = {
        {"nothing", {}, {}},
        {"one pixel: its 8 x 4 tile", {{13, 9}}, {{8, 8, 16, 12}}},
        {"two tiles side by side: one run", {{13, 9}, {16, 9}}, {{8, 8, 24, 12}}},
        {"the same columns on the next tile row: joined", {{13, 9}, {9, 12}}, {{8, 8, 16, 16}}},
        {"other columns on the next row: apart",
         {{13, 9}, {20, 12}},
         {{8, 8, 16, 12}, {16, 12, 24, 16}}},
        {"the last pixel", {{319, 199}}, {{312, 196, 320, 200}}},
    };
    static std::uint8_t shown[64000];
    static std::uint8_t frame[64000];
    for (const auto& c : cases) {
        std::memset(shown, 0, sizeof shown);
        // Wipes the previous case's pixels, which would otherwise show up as changes in this one.
        std::memcpy(frame, shown, sizeof frame);
        for (const pixel p : c.changed) frame[p.y * 320 + p.x] = 7;
        change_region got[change_tiles];
        const int count = changed_regions(shown, frame, got);
        // Has to stop the test on a mismatch, since the loop below indexes want by count.
        ASSERT_EQ(count, static_cast<int>(c.want.size())) << c.what;
        for (int i = 0; i < count; ++i) {
            const change_region& w = c.want[static_cast<std::size_t>(i)];
            EXPECT_EQ((std::vector<int>{got[i].x0, got[i].y0, got[i].x1, got[i].y1}),
                      (std::vector<int>{w.x0, w.y0, w.x1, w.y1}))
                << c.what << ", region " << i;
        }
    }
}

TEST(changed_regions, past_a_quarter_of_the_tiles_ask_for_the_whole_picture) {
    // Never written here: the comparison relies on statics starting as zeros.
    static std::uint8_t shown[64000];
    static std::uint8_t frame[64000];
    // A quarter of the 2000 tiles: twelve whole tile rows and 20 tiles of the next.
    std::memset(frame, 1, 320 * 48);
    for (int y = 48; y < 52; ++y) std::memset(frame + y * 320, 1, 160);
    change_region got[change_tiles];
    // Exactly 12 * 40 + 20 = 500 tiles still come back as a list: the twelve full rows join into
    // one region, and the half row, having other columns, makes the second.
    EXPECT_EQ(changed_regions(shown, frame, got), 2);
    // x 160 is the first column of the 21st tile in that row, making 501.
    frame[48 * 320 + 160] = 1;  // one tile more
    EXPECT_EQ(changed_regions(shown, frame, got), -1);
}

TEST(trim_region, narrows_a_region_to_the_pixels_that_changed_in_it) {
    const region_case cases[] = {
        {"one pixel", {{13, 9}}, {{13, 9, 14, 10}}},
        {"two corners of a box", {{10, 9}, {21, 14}}, {{10, 9, 22, 15}}},
        {"the region's own edges", {{8, 8}, {23, 15}}, {{8, 8, 24, 16}}},
        {"nothing changed: kept whole", {}, {{8, 8, 24, 16}}},
    };
    static std::uint8_t shown[64000];
    static std::uint8_t frame[64000];
    for (const auto& c : cases) {
        std::memset(frame, 0, sizeof frame);
        for (const pixel p : c.changed) frame[p.y * 320 + p.x] = 7;
        // A pixel just outside the region changed too: it is not the region's to take.
        frame[7 * 320 + 30] = 7;
        // Narrowed in place, so each case needs a new one.
        change_region r{8, 8, 24, 16};
        trim_region(shown, frame, r);
        const change_region& w = c.want[0];
        EXPECT_EQ((std::vector<int>{r.x0, r.y0, r.x1, r.y1}),
                  (std::vector<int>{w.x0, w.y0, w.x1, w.y1}))
            << c.what;
    }
}

// The first three layout numbers are the bit positions of red, green and blue, and the fourth is
// bits set in every pixel checked. Red AAh thus lands at bit 16 in one layout and at bit 0 under a
// full top byte in the other. Dimming rounds down: 255 / 2 gives 7Fh.
TEST(palette_pixels, place_each_channel_where_the_layout_says_and_dim_to_half) {
    std::uint32_t rgb[256];
    std::uint32_t rgba[256];
    std::uint32_t dimmed[256];
    palette_pixels(rgb, pixel_layout{16, 8, 0, 0}, false);
    palette_pixels(rgba, pixel_layout{0, 8, 16, 0xFF000000u}, false);
    palette_pixels(dimmed, pixel_layout{16, 8, 0, 0}, true);
    EXPECT_EQ(rgb[0], 0x000000u);   // black
    EXPECT_EQ(rgb[15], 0xFFFFFFu);  // white
    EXPECT_EQ(rgb[4], 0xAA0000u);   // the text palette's red
    EXPECT_EQ(rgba[4], 0xFF0000AAu);
    EXPECT_EQ(dimmed[15], 0x7F7F7Fu);
}

}  // namespace
