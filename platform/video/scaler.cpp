/*
 * Scales the paletted frame to a chosen output size in two stages. scaler_layout works out, once
 * per size, which frame pixels each output column and row covers; scaler_draw reads those tables
 * to redraw a region. Frame rows are scaled across first into a two-slot cache, then neighbouring
 * ones are blended downwards. The layout must be run before drawing and again when the size
 * changes.
 */
#include "video/scaler.h"

#include <cstring>

namespace {

void build_axis(std::vector<axis_step>& steps, int source, int size) {
    steps.resize(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) {
        // Positions in units of 1/size of a frame pixel.
        const long begin = static_cast<long>(i) * source;
        const long end = begin + source;
        const long first = begin / size;
        // The end is exclusive, so a step that stops exactly on a frame pixel's edge does not
        // count the next one.
        const long last = (end - 1) / size;
        long mix = 0;
        // The share lying in the last pixel, rounded to 256ths: 320 scaled to 480 gives step 1 the
        // span 320 to 640, so 160 of its 320 units and a mix of 128.
        if (last != first) mix = ((end - last * size) * 256 + source / 2) / source;
        steps[static_cast<std::size_t>(i)] = {static_cast<std::uint16_t>(first),
                                              static_cast<std::uint16_t>(mix)};
    }
}

// Frame row `row` scaled across, for the output columns [ox0, ox1) being drawn.
const std::uint32_t* scaled_frame_row(frame_scaler& s, const std::uint8_t* frame,
                                      const std::uint32_t (&colour_of)[256], int row, int ox0,
                                      int ox1) {
    for (auto& c : s.cache)
        if (c.row == row) return c.pixels.data();
    scaled_row& c = s.cache[s.cache_next];
    // Alternating the slots means that fetching the lower row never overwrites the upper one the
    // caller still points to.
    s.cache_next ^= 1;
    c.row = row;
    c.pixels.resize(s.columns.size());
    const std::uint8_t* src = frame + row * frame_w;
    if (s.across) {
        // At a whole multiple every output pixel is its frame pixel's colour repeated, with
        // no mix to look up; the drawn columns then begin and end on frame pixels.
        std::uint32_t* out = c.pixels.data() + ox0;
        for (int x = ox0 / s.across; x < ox1 / s.across; ++x) {
            const std::uint32_t p = colour_of[src[x]];
            for (int j = 0; j < s.across; ++j) *out++ = p;
        }
        return c.pixels.data();
    }
    for (int ox = ox0; ox < ox1; ++ox) {
        const axis_step k = s.columns[static_cast<std::size_t>(ox)];
        std::uint32_t p = colour_of[src[k.first]];
        if (k.mix) p = blend_pixels(p, colour_of[src[k.first + 1]], k.mix);
        c.pixels[static_cast<std::size_t>(ox)] = p;
    }
    return c.pixels.data();
}

}  // namespace

picture_rect fit_picture(int out_w, int out_h) {
    picture_rect r;
    // Cross-multiplied to compare shapes without division: 1920 x 1080 is too wide, so the height
    // rules and the picture is 1440 wide at x = 240.
    if (static_cast<long>(out_w) * aspect_h <= static_cast<long>(out_h) * aspect_w) {
        r.w = out_w;
        r.h = static_cast<int>(static_cast<long>(out_w) * aspect_h / aspect_w);
    } else {
        r.h = out_h;
        r.w = static_cast<int>(static_cast<long>(out_h) * aspect_w / aspect_h);
    }
    r.x = (out_w - r.w) / 2;
    r.y = (out_h - r.h) / 2;
    return r;
}

void scaler_layout(frame_scaler& s, int w, int h) {
    s.w = w;
    s.h = h;
    build_axis(s.columns, frame_w, w);
    build_axis(s.rows, frame_h, h);
    s.across = w % frame_w == 0 ? w / frame_w : 0;
    for (auto& c : s.cache) c.row = -1;
}

picture_rect scaler_draw(frame_scaler& s, const std::uint8_t* frame,
                         const std::uint32_t (&colour_of)[256], std::uint32_t* out, int pitch,
                         int x0, int y0, int x1, int y1) {
    // Rounded outwards to include output pixels that only partly show the region: at width 480,
    // frame column 1 redraws columns 1 and 2.
    const int ox0 = x0 * s.w / frame_w;
    const int ox1 = (x1 * s.w + frame_w - 1) / frame_w;
    const int oy0 = y0 * s.h / frame_h;
    const int oy1 = (y1 * s.h + frame_h - 1) / frame_h;
    // Cached rows hold only the columns, frame contents and colours of the previous call.
    for (auto& c : s.cache) c.row = -1;
    for (int oy = oy0; oy < oy1; ++oy) {
        const axis_step r = s.rows[static_cast<std::size_t>(oy)];
        std::uint32_t* line = out + static_cast<long>(oy) * pitch;
        const std::uint32_t* upper = scaled_frame_row(s, frame, colour_of, r.first, ox0, ox1);
        if (!r.mix) {
            std::memcpy(line + ox0, upper + ox0, sizeof(std::uint32_t) * (ox1 - ox0));
            continue;
        }
        const std::uint32_t* lower = scaled_frame_row(s, frame, colour_of, r.first + 1, ox0, ox1);
        const std::uint32_t mix = r.mix;
        for (int ox = ox0; ox < ox1; ++ox) line[ox] = blend_pixels(upper[ox], lower[ox], mix);
    }
    return picture_rect{ox0, oy0, ox1 - ox0, oy1 - oy0};
}
