// Build tool: paints the sprite sheet from its description in art/ and writes it as the
// game's BIN\BG.PCX, and optionally as a PNG for people to look at.
//
//   pcx_encode SHEET.TXT OUT.PCX [PREVIEW.PNG]
#include <cstdio>
#include <fstream>

#include "art_sheet.h"
#include "host/file_out.h"
#include "image/png_out.h"
#include "pcx_file.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s SHEET.TXT OUT.PCX [PREVIEW.PNG]\n", argv[0]);
        return 2;
    }
    file_out_survive_size_limit();
    sheet_picture sheet;
    std::string error;
    if (!render_sheet(argv[1], sheet, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const auto bytes = encode_pcx(sheet.pixels.data(), sheet.width, sheet.height);
    {
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            std::remove(argv[2]);
            return 1;
        }
    }
    if (argc == 4 && !write_png_indexed(argv[3], sheet.pixels.data(), sheet.width, sheet.height)) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
