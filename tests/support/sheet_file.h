// Sprite sheets for tests: a 320 x 200 picture written as the 8-bit PCX file the game reads,
// by the same writer that makes the game's own sheet.
#pragma once

#include <fstream>
#include <string>

#include "headless_run.h"
#include "pcx_file.h"

inline void write_pcx(const std::string& path, const frame_bytes& pic) {
    const auto out = encode_pcx(pic.data(), 320, 200);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}
