// The message beside the fullscreen picture: in the bar where the screen has one, else as a
// band along the picture's bottom edge, never over the picture when a bar has room; drawn in
// the port's font, pixel for pixel at its scale, the picture around it untouched.
#include "video/notice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/font.h"

namespace {

bool inside(const picture_rect& inner, int out_w, int out_h) {
    return inner.x >= 0 && inner.y >= 0 && inner.x + inner.w <= out_w && inner.y + inner.h <= out_h;
}

bool overlaps(const picture_rect& a, const picture_rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(notice_layout, goes_in_a_bar_or_else_along_the_pictures_bottom_edge) {
    const struct {
        int out_w, out_h, chars;
        bool band;
        int scale;
    } cases[] = {
        {1920, 1080, 12, false, 2},  // 16:9: the bar on the right, 240 pixels wide
        {1920, 1200, 12, false, 1},  // 16:10: a bar of 160
        {1280, 720, 6, false, 2},    // 16:9, smaller
        {1280, 1024, 12, false, 2},  // 5:4: the bar below the picture, 32 high
        {1280, 960, 12, true, 2},    // 4:3: no bar, the band
        {1024, 768, 6, true, 2},    {1024, 770, 12, true, 2},  // a bar of one pixel is no room
        {320, 240, 40, true, 1},  // the longest line that fits the smallest picture
    };
    for (const auto& c : cases) {
        const picture_rect pic = fit_picture(c.out_w, c.out_h);
        const notice_place p = notice_layout(c.out_w, c.out_h, pic, c.chars);
        SCOPED_TRACE(testing::Message() << c.out_w << "x" << c.out_h << ", " << c.chars);
        EXPECT_EQ(p.band, c.band);
        EXPECT_EQ(p.scale, c.scale);
        ASSERT_GT(p.box.w, 0);
        EXPECT_TRUE(inside(p.box, c.out_w, c.out_h));
        EXPECT_GE(p.box.w, c.chars * 8 * p.scale);
        EXPECT_GE(p.box.h, 8 * p.scale);
        if (c.band) {
            // Across the picture, its bottom edge on the picture's.
            EXPECT_EQ(p.box.x, pic.x);
            EXPECT_EQ(p.box.w, pic.w);
            EXPECT_EQ(p.box.y + p.box.h, pic.y + pic.h);
        } else {
            EXPECT_FALSE(overlaps(p.box, pic));
        }
    }
}

TEST(notice_layout, has_no_place_without_text_or_picture) {
    EXPECT_EQ(notice_layout(1920, 1080, fit_picture(1920, 1080), 0).box.w, 0);
    EXPECT_EQ(notice_layout(0, 0, fit_picture(0, 0), 5).box.w, 0);
}

// Draws on a screen of `fill` and gives its pixels.
std::vector<std::uint32_t> drawn(int w, int h, const notice_place& p, const char* text) {
    std::vector<std::uint32_t> screen(static_cast<std::size_t>(w) * h, 0x123456u);
    notice_draw(screen.data(), w, p, text, 0xFFFFFFu, 0x000000u);
    return screen;
}

TEST(notice_draw, writes_the_fonts_glyphs_at_scale_on_paper_and_nothing_else) {
    const char* text = "volume 50 %";
    for (const auto& size : {std::pair{1920, 1080}, std::pair{1280, 960}, std::pair{1280, 1024}}) {
        const auto [w, h] = size;
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        const notice_place p =
            notice_layout(w, h, fit_picture(w, h), static_cast<int>(std::strlen(text)));
        const auto screen = drawn(w, h, p, text);
        const int s = p.scale;
        const int chars = static_cast<int>(std::strlen(text));
        const int tx = p.box.x + (p.box.w - chars * 8 * s) / 2;
        const int ty = p.box.y + (p.box.h - 8 * s) / 2;
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t got = screen[static_cast<std::size_t>(y) * w + x];
                std::uint32_t want = 0x123456u;
                if (x >= p.box.x && x < p.box.x + p.box.w && y >= p.box.y &&
                    y < p.box.y + p.box.h) {
                    want = 0x000000u;
                    const int i = (x - tx) / (8 * s);
                    if (x >= tx && y >= ty && i < chars && y < ty + 8 * s) {
                        const int gx = (x - tx) % (8 * s) / s;
                        const int gy = (y - ty) / s;
                        if (rom_font_8x8[8 * static_cast<unsigned char>(text[i]) + gy] &
                            (0x80 >> gx))
                            want = 0xFFFFFFu;
                    }
                }
                if (got != want) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(notice_draw, leaves_out_what_does_not_fit_the_band) {
    // 41 characters on the smallest picture, with bars too narrow for them: the band holds 39,
    // and nothing is drawn outside it.
    const notice_place p = notice_layout(400, 240, fit_picture(400, 240), 41);
    ASSERT_TRUE(p.band);
    const auto screen = drawn(400, 240, p, "0123456789012345678901234567890123456789X");
    int outside = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 400; ++x) {
            const bool in_box = x >= p.box.x && x < p.box.x + p.box.w && y >= p.box.y;
            if (!in_box && screen[y * 400 + x] != 0x123456u) ++outside;
        }
    EXPECT_EQ(outside, 0);
}

}  // namespace
