// The clipped pixel, the filled rectangle and present, on a back buffer the test owns.
#include "gfx/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform.h"

namespace {

// Each test starts with the back buffer and the frame memory all 0. The global screen_buffer
// points into the fixture, so it must be reset to null before the fixture is destroyed.
class screen : public ::testing::Test {
protected:
    void SetUp() override {
        back.fill(0);
        std::fill_n(bios_frame_memory(), 64000, 0);
        screen_buffer = back.data();
    }
    void TearDown() override { screen_buffer = nullptr; }

    // Offsets of the back buffer that are not 0.
    std::vector<int> painted() const {
        // Offsets come out in ascending order, so expected lists must be written row by row, left
        // to right. A pixel painted in colour 0 does not appear.
        std::vector<int> at;
        for (int i = 0; i < 64000; ++i)
            if (back[i]) at.push_back(i);
        return at;
    }

    std::array<std::uint8_t, 64000> back{};
};

int at(int x, int y) {
    return y * 320 + x;
}

TEST_F(screen, pixels_inside_land_at_row_times_320_plus_column) {
    putpixel_(0, 0, 9);
    putpixel_(319, 199, 7);
    putpixel_(100, 50, 4);
    EXPECT_EQ(painted(), (std::vector<int>{0, at(100, 50), 63999}));
    EXPECT_EQ(back[63999], 7);
}

TEST_F(screen, pixels_outside_are_dropped) {
    // Checking the offset alone would not do: (320, 0) works out as 320, which is the valid pixel
    // (0, 1).
    const struct {
        std::int16_t x, y;
    } outside[] = {{320, 0}, {-1, 0}, {0, 200}, {0, -1}, {-32768, 5}, {32767, 5}, {5, 32767}};
    for (const auto& p : outside) putpixel_(p.x, p.y, 15);
    EXPECT_TRUE(painted().empty());
}

// A 5 x 5 rectangle at (318, 198) keeps its 2 x 2 corner, and one 5 wide at column -3 keeps
// columns 0 and 1. A zero or negative size paints nothing.
TEST_F(screen, rectangles_are_clipped_pixel_by_pixel) {
    const struct {
        std::int16_t x, y, w, h;
        std::vector<int> expected;
    } cases[] = {
        {318, 198, 5, 5, {at(318, 198), at(319, 198), at(318, 199), at(319, 199)}},
        {-3, 10, 5, 2, {at(0, 10), at(1, 10), at(0, 11), at(1, 11)}},
        {10, 10, 0, 5, {}},
        {10, 10, 5, 0, {}},
        {10, 10, -4, 3, {}},
        {10, 10, 3, -4, {}},
        {1, 2, 2, 1, {at(1, 2), at(2, 2)}},
    };
    for (const auto& c : cases) {
        back.fill(0);
        draw_rect(c.x, c.y, c.w, c.h, 12);
        EXPECT_EQ(painted(), c.expected)
            << "draw_rect(" << c.x << ", " << c.y << ", " << c.w << ", " << c.h << ")";
    }
}

TEST_F(screen, a_rectangle_reaching_the_end_of_the_coordinate_range_ends) {
    // The bounds are 16-bit: a rectangle up to 32767 must stop there, not wrap and loop.
    draw_rect(300, 190, 32767 - 300, 32767 - 190, 3);
    // Columns 300 to 319 and rows 190 to 199 remain.
    EXPECT_EQ(painted().size(), 20u * 10u);
}

TEST_F(screen, present_copies_the_whole_back_buffer) {
    // The values repeat every 256 bytes, not every 320, so neighbouring rows differ: row 0 starts
    // with 0 and row 1 with 320 * 7 mod 256 = 192. A row copied one place off would show.
    for (int i = 0; i < 64000; ++i) back[i] = static_cast<std::uint8_t>(i * 7);
    present();
    EXPECT_TRUE(std::equal(back.begin(), back.end(), bios_frame_memory()));
    present();  // an unchanged buffer shows the same picture again
    EXPECT_TRUE(std::equal(back.begin(), back.end(), bios_frame_memory()));
}

TEST_F(screen, without_a_back_buffer_drawing_shows_at_once_and_present_does_nothing) {
    screen_buffer = nullptr;
    putpixel_(5, 6, 14);
    draw_rect(0, 199, 2, 1, 4);
    const std::uint8_t* frame = bios_frame_memory();
    EXPECT_EQ(frame[at(5, 6)], 14);
    EXPECT_EQ(frame[at(0, 199)], 4);
    EXPECT_EQ(frame[at(1, 199)], 4);
    // A copy is needed because frame points at the live memory, which would always equal itself.
    std::vector<std::uint8_t> before(frame, frame + 64000);
    present();
    EXPECT_TRUE(std::equal(before.begin(), before.end(), frame));
}

TEST_F(screen, setting_the_graphics_mode_clears_the_frame_memory) {
    // SetUp leaves the memory at 0, so it is filled with 9 first; otherwise a mode change that
    // cleared nothing would pass.
    std::fill_n(bios_frame_memory(), 64000, 9);
    set_mode13h();
    const std::uint8_t* frame = bios_frame_memory();
    EXPECT_TRUE(std::all_of(frame, frame + 64000, [](std::uint8_t v) { return v == 0; }));
}

}  // namespace
