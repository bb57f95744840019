// Rectangles, sprites and characters are drawn a row at a time; each must leave exactly the
// bytes that putpixel_, called for every pixel in the documented order, leaves: at every edge
// of the screen, at the ends of the 16-bit range, into the back buffer and, without one,
// straight into the frame memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "gfx/pcx.h"
#include "gfx/screen.h"
#include "gfx/text.h"
#include "platform.h"

namespace {

// What the screen holds after `draw`: the back buffer, or the frame memory when there is none.
using picture = std::vector<std::uint8_t>;

picture drawn(bool with_buffer, const std::function<void()>& draw) {
    static std::array<std::uint8_t, 64000> back;
    back.fill(1);  // not 0, so that a transparent pixel written as 0 would show
    std::fill_n(bios_frame_memory(), 64000, 1);
    screen_buffer = with_buffer ? back.data() : nullptr;
    draw();
    screen_buffer = nullptr;
    const std::uint8_t* untouched = with_buffer ? bios_frame_memory() : back.data();
    EXPECT_EQ(std::count(untouched, untouched + 64000, 1), 64000) << "the other target was written";
    const std::uint8_t* target = with_buffer ? back.data() : bios_frame_memory();
    return picture(target, target + 64000);
}

void rect_by_pixels(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h,
                    std::uint8_t c) {
    const auto bottom = static_cast<std::int16_t>(y + h);
    const auto right = static_cast<std::int16_t>(x + w);
    for (std::int16_t r = y; r < bottom; ++r)
        for (std::int16_t k = x; k < right; ++k) putpixel_(k, r, c);
}

void sprite_by_pixels(std::int16_t x, std::int16_t y, const std::uint8_t* data, std::int16_t w,
                      std::int16_t h) {
    for (std::int16_t py = 0; py < h; ++py)
        for (std::int16_t px = 0; px < w; ++px)
            if (data[py * w + px] != 0)
                putpixel_(static_cast<std::int16_t>(x + px), static_cast<std::int16_t>(y + py),
                          data[py * w + px]);
}

void char_by_pixels(std::int16_t x, std::int16_t y, char ch, std::uint8_t c) {
    const far_cptr font = bios_font_table();
    for (std::int16_t i = 0; i < 8; ++i) {
        const std::uint8_t bits = far_load_byte(font, static_cast<std::uint16_t>(ch * 8 + i));
        for (std::int16_t j = 0; j < 8; ++j)
            if (bits & (0x80 >> j))
                putpixel_(static_cast<std::int16_t>(x + j), static_cast<std::int16_t>(y + i), c);
    }
}

// Corners and edges of the screen, just outside them, and the ends of the 16-bit range.
const struct {
    std::int16_t x, y;
} places[] = {
    {0, 0},           {100, 50},      {-3, 10},    {10, -5},    {315, 190},   {319, 199},
    {-19, -59},       {-20, 100},     {320, 100},  {100, 200},  {310, 140},   {-7, 195},
    {32767, 10},      {32760, 32760}, {-32768, 5}, {5, -32768}, {32750, 199}, {300, 32767},
    {-32768, -32768}, {-1, -1},       {313, -11},  {0, 199},
};

TEST(rows, rectangles_fill_what_putpixel_would) {
    const struct {
        std::int16_t w, h;
    } sizes[] = {{1, 1}, {20, 60}, {7, 12},    {3, 5},     {320, 30}, {0, 5},
                 {5, 0}, {-4, 3},  {32767, 3}, {3, 32767}, {1000, 2}, {2, 1000}};
    for (bool buffer : {true, false})
        for (const auto& p : places)
            for (const auto& s : sizes) {
                SCOPED_TRACE(::testing::Message() << "draw_rect(" << p.x << ", " << p.y << ", "
                                                  << s.w << ", " << s.h << ") buffer " << buffer);
                ASSERT_EQ(drawn(buffer, [&] { draw_rect(p.x, p.y, s.w, s.h, 0); }),
                          drawn(buffer, [&] { rect_by_pixels(p.x, p.y, s.w, s.h, 0); }));
            }
}

TEST(rows, sprites_draw_what_putpixel_would_and_leave_colour_0_undrawn) {
    // Runs of every length from 1 to 7 between holes, at odd and even columns, and rows that are
    // wholly transparent or wholly opaque.
    std::array<std::uint8_t, 20 * 60> sheet{};
    for (int i = 0; i < 20 * 60; ++i) sheet[i] = (i * 7 / 3) % 9 == 0 ? 0 : 16 + i % 200;
    for (int i = 0; i < 20; ++i) sheet[5 * 20 + i] = 0;
    for (int i = 0; i < 20; ++i) sheet[6 * 20 + i] = 200;
    const struct {
        std::int16_t w, h;
    } sizes[] = {{20, 60}, {14, 14}, {7, 12}, {1, 1}, {0, 4}, {4, 0}, {-3, 2}};
    for (bool buffer : {true, false})
        for (const auto& p : places)
            for (const auto& s : sizes) {
                SCOPED_TRACE(::testing::Message() << "draw_sprite(" << p.x << ", " << p.y << ", "
                                                  << s.w << ", " << s.h << ") buffer " << buffer);
                ASSERT_EQ(
                    drawn(buffer, [&] { draw_sprite(p.x, p.y, sheet.data(), s.w, s.h); }),
                    drawn(buffer, [&] { sprite_by_pixels(p.x, p.y, sheet.data(), s.w, s.h); }));
            }
}

TEST(rows, characters_and_the_logo_rows_draw_what_putpixel_would) {
    const std::uint8_t row[] = {0, 5, 5, 0, 7, 0, 0, 9, 9, 9, 0};
    for (bool buffer : {true, false})
        for (const auto& p : places) {
            SCOPED_TRACE(::testing::Message()
                         << "at " << p.x << ", " << p.y << " buffer " << buffer);
            for (char ch : {'A', 'W', '0', '%', ' '})
                for (std::uint8_t colour : {15, 0})
                    ASSERT_EQ(drawn(buffer, [&] { draw_char(p.x, p.y, ch, colour); }),
                              drawn(buffer, [&] { char_by_pixels(p.x, p.y, ch, colour); }));
            // A logo row is opaque: its zero bytes are written too.
            ASSERT_EQ(drawn(buffer, [&] { draw_row(p.x, p.y, row, sizeof row); }),
                      drawn(buffer, [&] {
                          for (int i = 0; i < static_cast<int>(sizeof row); ++i)
                              putpixel_(static_cast<std::int16_t>(p.x + i), p.y, row[i]);
                      }));
        }
}

}  // namespace
