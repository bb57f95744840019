// A short message beside the fullscreen picture (the volume, "muted", "paused"), in the port's
// own 8 x 8 font: in a black bar where the screen has one wide enough, else as a one-line band
// along the picture's bottom edge. Drawn on the way to the screen only, never into the frame.
#pragma once

#include <cstdint>

#include "video/scaler.h"

// How long a message shows, as long as the window's title shows the volume.
constexpr std::uint64_t notice_shown_ns = 1500000000;

// Where a message goes: its box, filled with the paper colour, the text centred in it at
// `scale` screen pixels a font pixel. `band`: over the picture, there being no bar for it.
struct notice_place {
    picture_rect box;
    int scale;
    bool band;
};

// The place for `chars` characters on an out_w x out_h screen showing `picture`: the bar to the
// right of the picture, or the one below it, at the largest scale that fits there (up to one
// font pixel for each 360th of the screen's height); else the band. An empty box: no room.
notice_place notice_layout(int out_w, int out_h, const picture_rect& picture, int chars);

// Draws `text` in `place`; `out` is the screen's top-left pixel, `pitch` its row length in
// pixels. Characters past the box's width are left out.
void notice_draw(std::uint32_t* out, int pitch, const notice_place& place, const char* text,
                 std::uint32_t ink, std::uint32_t paper);
