#include "sdl/sdl_gpu.h"

#include <cstring>

#include "video/scaler.h"

#ifdef _WIN32
#define GL_CALL __stdcall
#else
#define GL_CALL
#endif

namespace {

SDL_Renderer* renderer = nullptr;
SDL_Texture* frame_texture = nullptr;    // the frame, one texel a pixel
SDL_Texture* whole = nullptr;            // the frame at whole multiples, when the picture is not
SDL_Texture* overlay_texture = nullptr;  // what is laid over the window, at its last size
int overlay_w = 0;
int overlay_h = 0;
SDL_Rect picture;
std::uint32_t staging[frame_w * frame_h];

// Mesa's rasterisers in software and Windows' own OpenGL without a driver name themselves so
// in the renderer string.
bool rasterises_in_software() {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_ACCELERATED))
        return true;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using get_string = const unsigned char*(GL_CALL*)(unsigned int);
    auto gl_get_string = reinterpret_cast<get_string>(SDL_GL_GetProcAddress("glGetString"));
    if (!gl_get_string) return true;
    const unsigned char* name = gl_get_string(0x1F01);  // GL_RENDERER
    if (!name) return true;
    const char* n = reinterpret_cast<const char*>(name);
    return std::strstr(n, "llvmpipe") || std::strstr(n, "softpipe") || std::strstr(n, "Software") ||
           std::strstr(n, "SWR") || std::strstr(n, "GDI Generic");
}

}  // namespace

bool sdl_gpu_open(SDL_Window* window, bool forced) {
    // OpenGL, where the renderer string tells a GPU from a rasteriser in software, on Linux and
    // Windows alike (Wine's Direct3D, say, runs on Mesa's); a driver the user named comes first.
    if (!forced) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) return false;
    if (!forced && rasterises_in_software()) {
        sdl_gpu_close();
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    frame_texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                      frame_w, frame_h);
    if (!frame_texture) {
        sdl_gpu_close();
        return false;
    }
    SDL_SetTextureScaleMode(frame_texture, SDL_ScaleModeNearest);
    sdl_gpu_resized();
    return true;
}

pixel_layout sdl_gpu_layout() {
    return pixel_layout{16, 8, 0, 0xFF000000u};
}

void sdl_gpu_resized() {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    const picture_rect r = fit_picture(w, h);
    picture = SDL_Rect{r.x, r.y, r.w, r.h};
    if (whole) SDL_DestroyTexture(whole);
    whole = nullptr;
    if (r.w <= 0 || r.h <= 0) return;
    const int kx = (r.w + frame_w - 1) / frame_w;
    const int ky = (r.h + frame_h - 1) / frame_h;
    if (kx * frame_w == r.w && ky * frame_h == r.h) return;
    if (!SDL_RenderTargetSupported(renderer)) return;
    whole = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                              kx * frame_w, ky * frame_h);
    if (whole) SDL_SetTextureScaleMode(whole, SDL_ScaleModeLinear);
}

void sdl_gpu_upload(const std::uint8_t* frame, const std::uint32_t (&colour_of)[256], int x0,
                    int y0, int x1, int y1) {
    const int w = x1 - x0;
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* src = frame + y * frame_w + x0;
        std::uint32_t* out = staging + (y - y0) * w;
        for (int x = 0; x < w; ++x) out[x] = colour_of[src[x]];
    }
    const SDL_Rect r{x0, y0, w, y1 - y0};
    SDL_UpdateTexture(frame_texture, &r, staging, w * 4);
}

SDL_Rect sdl_gpu_picture(int& w, int& h) {
    w = h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    return picture;
}

void sdl_gpu_present(const std::uint32_t* overlay, const SDL_Rect& box) {
    if (whole) {
        SDL_SetRenderTarget(renderer, whole);
        SDL_RenderCopy(renderer, frame_texture, nullptr, nullptr);
        SDL_SetRenderTarget(renderer, nullptr);
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (picture.w > 0 && picture.h > 0)
        SDL_RenderCopy(renderer, whole ? whole : frame_texture, nullptr, &picture);
    // Whatever is laid over the window (a message in the bars) is drawn here, pixel for pixel,
    // before the picture is shown.
    if (overlay && box.w > 0 && box.h > 0) {
        if (!overlay_texture || overlay_w != box.w || overlay_h != box.h) {
            if (overlay_texture) SDL_DestroyTexture(overlay_texture);
            overlay_texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                SDL_TEXTUREACCESS_STATIC, box.w, box.h);
            overlay_w = box.w;
            overlay_h = box.h;
        }
        if (overlay_texture) {
            SDL_SetTextureScaleMode(overlay_texture, SDL_ScaleModeNearest);
            SDL_UpdateTexture(overlay_texture, nullptr, overlay, box.w * 4);
            SDL_RenderCopy(renderer, overlay_texture, nullptr, &box);
        }
    }
    SDL_RenderPresent(renderer);
}

void sdl_gpu_close() {
    if (whole) SDL_DestroyTexture(whole);
    if (overlay_texture) SDL_DestroyTexture(overlay_texture);
    if (frame_texture) SDL_DestroyTexture(frame_texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    whole = frame_texture = overlay_texture = nullptr;
    renderer = nullptr;
}
