// The window's message in fullscreen, where the title cannot be seen: what the volume's keys
// and the pause did, beside the picture (video/notice.h) for as long as the title shows the
// volume.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

// Whether the message to show now differs from the one last drawn (appeared, changed, gone,
// fullscreen entered or left): the window is then drawn again whole.
bool sdl_notice_changed();

// Draws the message, when there is one, in `white` on `black` into the 32-bit pixels of a
// canvas of w x h showing the picture at `picture`, and gives the rectangle it covers; false
// when there is none.
bool sdl_notice_draw(std::uint32_t* pixels, int pitch, int w, int h, std::uint32_t white,
                     std::uint32_t black, const SDL_Rect& picture, SDL_Rect& covered);

// The same for a renderer that lays the message over the window as a picture of its own: the
// message's box alone, drawn into `pixels` (box.w x box.h); false when there is none.
bool sdl_notice_image(int w, int h, std::uint32_t white, std::uint32_t black,
                      const SDL_Rect& picture, std::vector<std::uint32_t>& pixels, SDL_Rect& box);
