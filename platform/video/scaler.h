// The 320 x 200 frame on a host's screen: where the 4:3 picture lies in an output of any size,
// and the crisp scaler that draws it there. Shared by every backend and tool that shows or
// records the picture, so they all show the same pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "platform.h"

constexpr int frame_w = mode_13h_width;
constexpr int frame_h = mode_13h_height;
// Mode 13h filled a 4:3 monitor: each pixel is 5 wide to 6 high, so the picture has the
// proportions of 320 x 240.
constexpr int aspect_w = 320;
constexpr int aspect_h = 240;

// A colour channel of the picture while the machine is paused: half as bright, on the way to
// the screen only (the frame memory stays as it is).
constexpr std::uint8_t paused_channel(std::uint8_t c) {
    return static_cast<std::uint8_t>(c / 2);
}

struct picture_rect {
    int x, y, w, h;
};

// The largest 4:3 rectangle in an output of out_w x out_h, centred.
picture_rect fit_picture(int out_w, int out_h);

// One output pixel along an axis: the frame pixel it shows and how much of the next one is
// mixed in, in 256ths.
struct axis_step {
    std::uint16_t first;
    std::uint16_t mix;
};

// Frame rows scaled across, kept while consecutive output rows show the same frame rows.
struct scaled_row {
    int row = -1;
    std::vector<std::uint32_t> pixels;
};

// A picture of a given size: each output pixel takes the frame pixels it covers in proportion
// to their share of it. That is nearest-neighbour scaling up to the next whole multiple
// followed by one smooth step down: at a whole multiple every pixel is pure, otherwise a frame
// pixel is pure colour but for at most one mixed pixel at each of its edges.
struct frame_scaler {
    int w = 0;
    int h = 0;
    std::vector<axis_step> columns;
    std::vector<axis_step> rows;
    int across = 0;  // the width's whole multiple of the frame's, where it is one, else 0
    scaled_row cache[2];
    int cache_next = 0;
};

void scaler_layout(frame_scaler& s, int w, int h);

// Mixes two pixels channel by channel; works for any 32-bit format of 8-bit channels.
inline std::uint32_t blend_pixels(std::uint32_t a, std::uint32_t b, std::uint32_t mix) {
    const std::uint32_t keep = 256 - mix;
    const std::uint32_t even =
        (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * mix + 0x00800080u) >> 8) & 0x00FF00FFu;
    const std::uint32_t odd =
        ((((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * mix + 0x00800080u) >> 8) &
        0x00FF00FFu;
    return even | (odd << 8);
}

// Draws the output pixels that show frame pixels [x0, x1) x [y0, y1). `frame` is 64000 palette
// indices, `colour_of` their pixel values; `out` is the picture's top-left pixel and `pitch`
// the distance between output rows in pixels. Gives the rectangle drawn, in picture pixels.
picture_rect scaler_draw(frame_scaler& s, const std::uint8_t* frame,
                         const std::uint32_t (&colour_of)[256], std::uint32_t* out, int pitch,
                         int x0, int y0, int x1, int y1);
