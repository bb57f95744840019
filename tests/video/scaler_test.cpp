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

// Each output pixel by the definition: the frame pixels under it across, mixed, for the frame
// row under it and the next, and those two rows mixed down.
std::uint32_t defined_pixel(const frame_scaler& s, const std::uint8_t* frame,
                            const std::uint32_t (&colour_of)[256], int ox, int oy) {
    const axis_step c = s.columns[static_cast<std::size_t>(ox)];
    const axis_step r = s.rows[static_cast<std::size_t>(oy)];
    const auto across = [&](int row) {
        const std::uint8_t* src = frame + row * frame_w;
        std::uint32_t p = colour_of[src[c.first]];
        return c.mix ? blend_pixels(p, colour_of[src[c.first + 1]], c.mix) : p;
    };
    const std::uint32_t upper = across(r.first);
    return r.mix ? blend_pixels(upper, across(r.first + 1), r.mix) : upper;
}

// The window and the page draw the whole picture once and then only the regions that
// changed: at whole multiples and between them, both must give every pixel as defined.
TEST(scaler, whole_pictures_and_changed_regions_give_every_pixel_as_defined) {
    std::vector<std::uint8_t> frame(frame_w * frame_h);
    std::uint32_t colour_of[256];
    for (int i = 0; i < 256; ++i) colour_of[i] = static_cast<std::uint32_t>(i) * 0x01030507u;
    std::uint32_t seed = 1;
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (auto& b : frame) b = static_cast<std::uint8_t>(next());
    const struct {
        int w, h;
    } sizes[] = {{320, 200},   {640, 400},  {960, 720}, {1280, 960},
                 {2880, 2160}, {1000, 750}, {427, 320}};
    const struct {
        int x0, y0, x1, y1;
    } regions[] = {{13, 9, 29, 25}, {0, 0, 1, 1}, {301, 181, 320, 200}};
    for (const auto size : sizes) {
        frame_scaler s;
        scaler_layout(s, size.w, size.h);
        std::vector<std::uint32_t> out(static_cast<std::size_t>(size.w) * size.h, 0);
        scaler_draw(s, frame.data(), colour_of, out.data(), size.w, 0, 0, frame_w, frame_h);
        for (const auto& g : regions) {
            for (int y = g.y0; y < g.y1; ++y)
                for (int x = g.x0; x < g.x1; ++x)
                    frame[static_cast<std::size_t>(y * frame_w + x)] =
                        static_cast<std::uint8_t>(next());
            scaler_draw(s, frame.data(), colour_of, out.data(), size.w, g.x0, g.y0, g.x1, g.y1);
        }
        for (int oy = 0; oy < size.h; ++oy)
            for (int ox = 0; ox < size.w; ++ox)
                ASSERT_EQ(out[static_cast<std::size_t>(oy) * size.w + ox],
                          defined_pixel(s, frame.data(), colour_of, ox, oy))
                    << size.w << "x" << size.h << " at " << ox << "," << oy;
    }
}

}  // namespace
