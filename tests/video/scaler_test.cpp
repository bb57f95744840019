// The picture on a host's screen: where the 4:3 picture lies, and that the scaler keeps every
// frame pixel crisp at every size (pure at whole multiples, otherwise at most one mixed output
// pixel on each edge of a frame pixel).
#include "video/scaler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(fit_picture, letterboxes_to_4_by_3_in_the_middle) {
    const struct {
        int out_w, out_h;
        picture_rect expected;
    } cases[] = {
        {960, 720, {0, 0, 960, 720}},      // exactly 4:3
        {1280, 720, {160, 0, 960, 720}},   // wide: bars left and right
        {800, 900, {0, 150, 800, 600}},    // tall: bars above and below
        {1601, 1200, {0, 0, 1600, 1200}},  // one column over: the odd pixel is dropped
    };
    for (const auto& c : cases) {
        const picture_rect r = fit_picture(c.out_w, c.out_h);
        EXPECT_EQ(r.x, c.expected.x) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(r.y, c.expected.y) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(r.w, c.expected.w) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(r.h, c.expected.h) << c.out_w << "x" << c.out_h;
    }
}

// A frame of vertical stripes, one frame pixel each: column x has colour x % 2, so every
// output pixel that is neither pure colour is a mixed one.
std::vector<std::uint32_t> scaled_stripes(int w, int h) {
    std::vector<std::uint8_t> frame(frame_w * frame_h);
    for (int y = 0; y < frame_h; ++y)
        for (int x = 0; x < frame_w; ++x) frame[y * frame_w + x] = static_cast<std::uint8_t>(x % 2);
    std::uint32_t colour_of[256] = {};
    colour_of[0] = 0x000000;
    colour_of[1] = 0xFFFFFF;
    frame_scaler s;
    scaler_layout(s, w, h);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h, 0x123456);
    const picture_rect r =
        scaler_draw(s, frame.data(), colour_of, out.data(), w, 0, 0, frame_w, frame_h);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.w, w);
    EXPECT_EQ(r.h, h);
    return out;
}

TEST(scaler, every_output_pixel_of_a_whole_multiple_is_pure) {
    for (const int k : {1, 3, 5}) {
        const int w = 320 * k;
        const int h = 240 * k;
        const auto out = scaled_stripes(w, h);
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(out[x], (x * 320 / w) % 2 ? 0xFFFFFFu : 0u) << "k " << k << " x " << x;
    }
}

// From twice the frame's size on, where every frame pixel is wide enough for a pure pixel.
TEST(scaler, between_multiples_a_frame_pixel_has_at_most_one_mixed_pixel_on_an_edge) {
    for (const int w : {700, 1000, 1366}) {
        const auto out = scaled_stripes(w, w * 3 / 4);
        int run_of_mixed = 0;
        int pure_in_frame_pixel = 0;
        for (int x = 0; x < w; ++x) {
            const bool mixed = out[x] != 0 && out[x] != 0xFFFFFF;
            run_of_mixed = mixed ? run_of_mixed + 1 : 0;
            ASSERT_LE(run_of_mixed, 1) << "width " << w << " x " << x;
            if (!mixed) ++pure_in_frame_pixel;
        }
        // Each frame pixel is at least one pure output pixel wide once scaled up.
        EXPECT_GE(pure_in_frame_pixel, frame_w) << "width " << w;
    }
}

}  // namespace
