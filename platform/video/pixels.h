// The picture's colours as a host's pixels, and the parts of the frame memory that changed
// since a host last showed it: for the window, the page and the video exporter alike.
#pragma once

#include <cstdint>

#include "platform.h"

// Where each 8-bit channel of the default palette's colours lies in a host's 32-bit pixel;
// `opaque` is or-ed into every pixel (the alpha of a format that has one).
struct pixel_layout {
    int red_shift;
    int green_shift;
    int blue_shift;
    std::uint32_t opaque;
};

// The pixel of every palette index; `dimmed`: at half the brightness, as shown while paused.
void palette_pixels(std::uint32_t (&pixels)[256], const pixel_layout& layout, bool dimmed);

// The frame memory is compared in tiles of this size: small enough that a moving sprite
// brings little else with it.
constexpr int change_tile_w = 8;
constexpr int change_tile_h = 4;
constexpr int change_tiles = (mode_13h_width / change_tile_w) * (mode_13h_height / change_tile_h);

// A rectangle of frame pixels [x0, x1) x [y0, y1) that changed.
struct change_region {
    int x0, y0, x1, y1;
};

// The regions where `frame` differs from `shown` (both 320 x 200): runs of changed tiles along
// a tile row, each joined with the run of the same columns on the row above when there is one.
// Gives how many were written to `regions` (room for change_tiles), or -1 when more than a
// quarter of the tiles changed and one redraw of the whole costs less.
int changed_regions(const std::uint8_t* shown, const std::uint8_t* frame,
                    change_region (&regions)[change_tiles]);

// Narrows `region` to the bounding box of the pixels in it where `frame` differs from `shown`:
// a sprite that moved a pixel or two changes far fewer pixels than its tiles hold, and every
// pixel left out is one less to scale and to send. A region with no change keeps its size.
void trim_region(const std::uint8_t* shown, const std::uint8_t* frame, change_region& region);
