// load_pcx on PCX files made by other programs from pictures: it must see the same colour
// indices that ImageMagick and Pillow read from them.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/pcx_fixture.h"
#include "gfx/pcx.h"

namespace {

using namespace pcx_fixture;

enum class maker { imagemagick, pillow };

struct foreign_file {
    const char* name;
    maker made_by;
    const char* recipe;  // an ImageMagick command line before the output, or a Python body
};

// Pictures that give long flat runs, runs cut at 63, many pixels of 192..255 alone, and
// smooth gradients; the Pillow one comes from an encoder other than ImageMagick's.
const foreign_file files[] = {
    {"plasma", maker::imagemagick, "-seed 11 -size 320x200 plasma:fractal -colors 200"},
    {"noise", maker::imagemagick, "-seed 5 -size 320x200 xc: +noise Random -colors 256"},
    {"gradient", maker::imagemagick, "-size 320x200 gradient:yellow-navy -colors 64"},
    {"radial", maker::imagemagick, "-size 320x200 radial-gradient:white-purple -colors 16"},
    {"flat_shapes", maker::imagemagick,
     "-size 320x200 xc:navy +antialias -fill yellow -draw 'circle 160,100 160,20' "
     "-fill red -draw 'rectangle 0,150 319,170'"},
    {"pillow_pattern", maker::pillow,
     "im = Image.new('P', (320, 200))\n"
     "im.putdata([(x * y // 7 + (x // 40) * 17) % 256 if y % 50 < 40 else (255 - x // 80)\n"
     "            for y in range(200) for x in range(320)])\n"
     "im.putpalette([(i * 37 + k * 91) % 256 for i in range(256) for k in range(3)])\n"
     "im.save(sys.argv[1])\n"},
};

void PrintTo(const foreign_file& f, std::ostream* os) {
    *os << f.name;
}

class pcx_foreign : public ::testing::TestWithParam<foreign_file> {
protected:
    void SetUp() override { fill_sprite_buffers(sprite_sentinel); }

    // Makes the file as BIN/BG.PCX in the scratch folder, or says why it cannot.
    std::string make(const foreign_file& f) {
        const std::string out = dir.file("BIN/BG.PCX");
        std::filesystem::create_directories(dir.file("BIN"));
        if (f.made_by == maker::imagemagick) {
            if (!have_imagemagick()) return "ImageMagick's convert is not installed";
            if (!run(std::string("convert ") + f.recipe + " -type palette PCX:'" + out + "'"))
                return "convert failed";
        } else {
            if (pillow_python().empty()) return "no Python with Pillow";
            std::ofstream(dir.file("make.py")) << "import sys\nfrom PIL import Image\n" << f.recipe;
            if (!run(pillow_python() + " '" + dir.file("make.py") + "' '" + out + "'"))
                return "Pillow failed";
        }
        return "";
    }

    scratch_dir dir;
    screen_capture screen;
};

TEST_P(pcx_foreign, decodes_to_the_indices_other_readers_see) {
    const foreign_file& f = GetParam();
    const std::string why_not = make(f);
    if (!why_not.empty()) GTEST_SKIP() << why_not;
    const std::string pcx = dir.file("BIN/BG.PCX");
    const bytes header_bytes = read_file(pcx);
    ASSERT_GE(header_bytes.size(), 128u);
    // The kind of file the game reads: 8 bits in one plane, 320 bytes a row.
    ASSERT_EQ(header_bytes[3], 8);
    ASSERT_EQ(header_bytes[65], 1);
    ASSERT_EQ(header_bytes[66] | header_bytes[67] << 8, 320);

    load_pcx();

    int readers = 0;
    indexed_picture seen;
    if (have_imagemagick()) {
        ASSERT_TRUE(imagemagick_read(pcx, dir.path, seen));
        EXPECT_EQ(visible_differences(seen.indices, screen.pixels.data()), "") << "ImageMagick";
        ++readers;
    }
    if (!pillow_python().empty()) {
        ASSERT_TRUE(pillow_read(pcx, dir.path, seen));
        EXPECT_EQ(visible_differences(seen.indices, screen.pixels.data()), "") << "Pillow";
        ++readers;
    }
    if (readers == 0) GTEST_SKIP() << "neither ImageMagick nor Pillow can read the file back";
    EXPECT_EQ(drawn_outside_logo(screen.pixels.data()), 0);
}

INSTANTIATE_TEST_SUITE_P(files, pcx_foreign, ::testing::ValuesIn(files),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
