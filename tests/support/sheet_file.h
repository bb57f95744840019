// Sprite sheets for tests: a 320 x 200 picture written as the 8-bit PCX file the game reads.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "headless_run.h"

// The 128-byte header, then each row run-length encoded on its own; a count byte is C0h plus
// 1 to 63, and any value of C0h or more is written as a run of one.
inline void write_pcx(const std::string& path, const frame_bytes& pic) {
    std::vector<std::uint8_t> out(128, 0);
    out[0] = 0x0A;  // manufacturer
    out[1] = 5;     // version
    out[2] = 1;     // run-length encoding
    out[3] = 8;     // bits per pixel
    out[8] = 319 & 0xFF;
    out[9] = 319 >> 8;
    out[10] = 199;
    out[65] = 1;  // planes
    out[66] = 320 & 0xFF;
    out[67] = 320 >> 8;
    for (int y = 0; y < 200; ++y) {
        const std::uint8_t* row = pic.data() + static_cast<std::size_t>(y) * 320;
        for (int x = 0; x < 320;) {
            int n = 1;
            while (x + n < 320 && n < 63 && row[x + n] == row[x]) ++n;
            if (n > 1 || row[x] >= 0xC0) out.push_back(static_cast<std::uint8_t>(0xC0 | n));
            out.push_back(row[x]);
            x += n;
        }
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}
