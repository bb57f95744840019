// The window's picture scaled by the GPU: the 320 x 200 frame in a texture, only its changed
// parts uploaded, drawn at whole multiples to the next size at least the picture's (every pixel
// pure), then smoothly down to the picture (at most one mixed pixel at a frame pixel's edge).
#pragma once

#include <SDL.h>

#include <cstdint>

#include "video/pixels.h"

// Opens an accelerated renderer for the window. Unless `forced`, one that rasterises in
// software (Mesa's llvmpipe under Xvfb) is refused: there the CPU scaler, which draws only
// what changed, costs less. False: the CPU scaler serves.
bool sdl_gpu_open(SDL_Window* window, bool forced);

// The texture's pixels.
pixel_layout sdl_gpu_layout();

// The window's size in pixels may have changed: the picture is laid out again.
void sdl_gpu_resized();

// Uploads frame pixels [x0, x1) x [y0, y1) of `frame` (64000 palette indices).
void sdl_gpu_upload(const std::uint8_t* frame, const std::uint32_t (&colour_of)[256], int x0,
                    int y0, int x1, int y1);

// The renderer's size in pixels, and where on it the picture lies.
SDL_Rect sdl_gpu_picture(int& w, int& h);

// Draws the picture, black around it, and over it `overlay` (box.w x box.h pixels of the
// texture's layout, at `box`) when there is one, and shows it.
void sdl_gpu_present(const std::uint32_t* overlay = nullptr, const SDL_Rect& box = {});

void sdl_gpu_close();
