#include "video/notice.h"

#include "common/font.h"

namespace {

constexpr int glyph = 8;

// The room around the text inside its box, and between the box and the screen's edge.
int padding(int scale) {
    return 2 * scale;
}

int box_w(int chars, int scale) {
    return chars * glyph * scale + 2 * padding(scale);
}

int box_h(int scale) {
    return glyph * scale + 2 * padding(scale);
}

// The largest scale from `most` down at which the box fits into room_w x room_h, or 0.
int fitting_scale(int chars, int room_w, int room_h, int most) {
    for (int s = most; s >= 1; --s)
        if (box_w(chars, s) + 2 * padding(s) <= room_w && box_h(s) + 2 * padding(s) <= room_h)
            return s;
    return 0;
}

}  // namespace

notice_place notice_layout(int out_w, int out_h, const picture_rect& picture, int chars) {
    notice_place p{{0, 0, 0, 0}, 0, false};
    if (chars <= 0 || picture.w <= 0 || picture.h <= 0) return p;
    const int most = out_h / 360 > 1 ? out_h / 360 : 1;
    const int right_x = picture.x + picture.w;
    const int below_y = picture.y + picture.h;
    // The bar to the right of a picture narrower than the screen, at the bottom of it.
    if (int s = fitting_scale(chars, out_w - right_x, out_h, most); s > 0) {
        const int w = box_w(chars, s);
        const int h = box_h(s);
        p.box = {right_x + (out_w - right_x - w) / 2, out_h - h - padding(s), w, h};
        p.scale = s;
        return p;
    }
    // The bar below a picture lower than the screen, centred in it.
    if (int s = fitting_scale(chars, out_w, out_h - below_y, most); s > 0) {
        const int w = box_w(chars, s);
        const int h = box_h(s);
        p.box = {(out_w - w) / 2, below_y + (out_h - below_y - h) / 2, w, h};
        p.scale = s;
        return p;
    }
    // No bar: a band across the picture's bottom edge, as wide as the picture.
    int s = picture.h / 360 > 1 ? picture.h / 360 : 1;
    while (s > 1 && box_w(chars, s) > picture.w) --s;
    const int h = box_h(s);
    if (h > picture.h) return p;
    p.box = {picture.x, below_y - h, picture.w, h};
    p.scale = s;
    p.band = true;
    return p;
}

void notice_draw(std::uint32_t* out, int pitch, const notice_place& place, const char* text,
                 std::uint32_t ink, std::uint32_t paper) {
    const picture_rect& b = place.box;
    const int s = place.scale;
    if (b.w <= 0 || b.h <= 0 || s <= 0) return;
    for (int y = 0; y < b.h; ++y) {
        std::uint32_t* row = out + (b.y + y) * pitch + b.x;
        for (int x = 0; x < b.w; ++x) row[x] = paper;
    }
    int chars = 0;
    while (text[chars]) ++chars;
    const int room = (b.w - 2 * padding(s)) / (glyph * s);
    if (chars > room) chars = room;
    const int text_x = b.x + (b.w - chars * glyph * s) / 2;
    const int text_y = b.y + (b.h - glyph * s) / 2;
    for (int i = 0; i < chars; ++i) {
        const std::uint8_t* rows = rom_font_8x8 + 8 * (static_cast<std::uint8_t>(text[i]) & 0x7F);
        for (int gy = 0; gy < glyph * s; ++gy) {
            std::uint32_t* row = out + (text_y + gy) * pitch + text_x + i * glyph * s;
            const std::uint8_t bits = rows[gy / s];
            for (int gx = 0; gx < glyph * s; ++gx)
                if (bits & (0x80 >> (gx / s))) row[gx] = ink;
        }
    }
}
