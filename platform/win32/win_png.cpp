// Screenshots as PNG on Windows, through the system's Windows Imaging Component: an indexed
// picture in the default palette, the shape of its pixels recorded as its resolution.
#include <wincodec.h>
#include <windows.h>

#include <cstdio>

#include "common/palette.h"
#include "image/png_out.h"

namespace {

// The pointer is cleared too, so a second release, or one of an interface never obtained, does
// nothing.
template <typename T>
void release(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

// Encodes the picture into a stream in memory; null on any failure.
IStream* encode(const std::uint8_t* pixels, int w, int h, int pixel_w, int pixel_h) {
    IWICImagingFactory* factory = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    IWICPalette* palette = nullptr;
    IStream* stream = nullptr;
    // The chain stops at the first failure and leaves the later pointers null, which release()
    // skips. TRUE ties the memory block to the stream, so the stream's last release frees it.
    bool ok = SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_PPV_ARGS(&factory))) &&
              SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) &&
              SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
              SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
              SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) &&
              SUCCEEDED(frame->Initialize(nullptr)) &&
              SUCCEEDED(frame->SetSize(static_cast<UINT>(w), static_cast<UINT>(h))) &&
              SUCCEEDED(factory->CreatePalette(&palette));
    if (ok) {
        WICColor colours[256];
        for (int i = 0; i < 256; ++i) {
            const auto& v = vga_default_palette[static_cast<std::size_t>(i)];
            // Packed as alpha, red, green, blue from the top byte down, with alpha 0xFF for
            // opaque. Entry i is the colour of pixel value i.
            colours[i] = 0xFF000000u | static_cast<WICColor>(dac_to_8bit(v[0])) << 16 |
                         static_cast<WICColor>(dac_to_8bit(v[1])) << 8 | dac_to_8bit(v[2]);
        }
        // SetPixelFormat may put another format in here. That counts as failure, since the pixels
        // are written as one index byte each, w bytes to a row. For the resolution, pixels 5 wide
        // and 6 high give 144 across and 120 down.
        WICPixelFormatGUID format = GUID_WICPixelFormat8bppIndexed;
        // A pixel pixel_w wide and pixel_h high: pixel_h across to pixel_w down per unit.
        ok = SUCCEEDED(palette->InitializeCustom(colours, 256)) &&
             SUCCEEDED(frame->SetPixelFormat(&format)) &&
             IsEqualGUID(format, GUID_WICPixelFormat8bppIndexed) &&
             SUCCEEDED(frame->SetPalette(palette)) &&
             SUCCEEDED(frame->SetResolution(pixel_h * 24.0, pixel_w * 24.0)) &&
             SUCCEEDED(frame->WritePixels(static_cast<UINT>(h), static_cast<UINT>(w),
                                          static_cast<UINT>(w * h), const_cast<BYTE*>(pixels))) &&
             SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
    }
    release(palette);
    release(frame);
    release(encoder);
    release(factory);
    // On success the stream passes to the caller, who must release it.
    if (!ok) release(stream);
    return stream;
}

}  // namespace

// Takes over f and closes it on success and failure alike.
bool write_png_paletted(std::FILE* f, const std::uint8_t* pixels, int w, int h, int pixel_w,
                        int pixel_h) {
    // Fails if the thread already runs COM in another mode, which still lets the encoder work.
    // Only a successful call is balanced by CoUninitialize below.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IStream* stream = encode(pixels, w, h, pixel_w, pixel_h);
    bool ok = stream != nullptr;
    HGLOBAL memory = nullptr;
    // The handle still belongs to the stream, so it is locked and unlocked here but not freed.
    if (ok) ok = SUCCEEDED(GetHGlobalFromStream(stream, &memory));
    if (ok) {
        STATSTG stat{};
        ok = SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME));
        const void* bytes = ok ? GlobalLock(memory) : nullptr;
        // The block can be larger than the picture, so the length comes from the stream.
        const auto size = static_cast<std::size_t>(stat.cbSize.QuadPart);
        ok = bytes && std::fwrite(bytes, 1, size, f) == size;
        if (bytes) GlobalUnlock(memory);
    }
    release(stream);
    if (SUCCEEDED(com)) CoUninitialize();
    // Buffered bytes may be written only now, so a full disk can first show here.
    if (std::fclose(f) != 0) ok = false;
    return ok;
}
