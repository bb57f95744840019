// The game's own BIN/BG.PCX as built from art/: a PCX file other programs read as the
// art's colour indices in the default palette, and one load_pcx cuts the art's sprites
// and logo from.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "common/palette.h"
#include "fixtures/pcx_fixture.h"
#include "gfx/pcx.h"

namespace {

using namespace pcx_fixture;

// Both paths are fixed at compile time by macros, so these tests read the sheet and preview that
// the build left, not ones they make themselves.
const std::string sheet_path = std::string(ZANTOR_RUN_DIR) + "/BIN/BG.PCX";
const std::string preview_path = std::string(ZANTOR_BINARY_DIR) + "/art/sheet.png";

// Words are stored low byte first. Shift binds tighter than or, so bytes 0x3F 0x01 give 0x3F |
// 0x100 = 319. The caller must keep at + 1 inside the file; SetUp has already required more than
// 897 bytes.
int word_at(const bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8;
}

bytes default_palette_8bit() {
    bytes out;
    for (const auto& c : vga_default_palette)
        for (auto v : c) out.push_back(dac_to_8bit(v));
    return out;
}

// A pixel grid of art/: "at X Y", "size W H", "colour C N" lines, then "grid" ... "end".
// Read here on its own, so the test does not take the encoder's word for what the art is.
struct art_grid {
    // The position starts at -1 so that an art file with no "at" line does not pass for one placed
    // at the top-left corner.
    int x = -1, y = -1, w = 0, h = 0;
    // Rows follow one another without gaps, so the pixel in column i of row j is at j * w + i.
    bytes pixels;
};

// Header lines are matched by their first word and unknown ones are passed over. A file that
// cannot be opened yields the untouched grid with no pixels, which the placement test then
// reports.
art_grid read_art(const std::string& name) {
    std::ifstream in(std::string(ZANTOR_SOURCE_DIR) + "/art/" + name);
    art_grid g;
    std::map<char, int> legend;
    std::string line;
    bool in_grid = false;
    while (std::getline(in, line)) {
        if (in_grid) {
            if (line == "end") break;
            // at() throws for a character that no "colour" line defined, so a typo in the grid
            // fails the test instead of becoming colour 0.
            for (char c : line) g.pixels.push_back(static_cast<std::uint8_t>(legend.at(c)));
            continue;
        }
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "at") words >> g.x >> g.y;
        if (key == "size") words >> g.w >> g.h;
        if (key == "colour") {
            char c = 0;
            int index = 0;
            words >> c >> index;
            legend[c] = index;
        }
        if (key == "grid") in_grid = true;
    }
    return g;
}

struct placed_art {
    const char* file;
    int x, y, w, h;  // where the game cuts it from
};

// The logo is given by its first and last columns and rows, both included, hence the + 1: columns
// 10 to 12 would be 3 wide. The sprites are given by width and height already.
const placed_art placed[] = {
    {"logo.txt", logo_x1, logo_y1, logo_x2 - logo_x1 + 1, logo_y2 - logo_y1 + 1},
    {"player.txt", sprite_x, sprite_y, sprite_w, sprite_h},
    {"compy.txt", compy_x, compy_y, compy_w, compy_h},
    {"medium.txt", medium_x, medium_y, medium_w, medium_h},
    {"large.txt", large_x, large_y, large_w, large_h},
};

// The parts of the sheet the game uses, from the art, as a 320 x 200 picture, with a
// mask of where they are.
void art_picture(bytes& picture, std::vector<bool>& mask) {
    // Index 0 is also a colour the art may use, so the picture alone cannot tell a 0 pixel of the
    // art from the ground around it; the mask can.
    picture.assign(pixel_count, 0);
    mask.assign(pixel_count, false);
    for (const auto& p : placed) {
        const art_grid g = read_art(p.file);
        for (int j = 0; j < g.h; ++j)
            for (int i = 0; i < g.w; ++i) {
                // The art counts rows in steps of its own width, the sheet in steps of 320. With
                // art 2 wide placed at (5, 3), its pixel at i = 1, j = 1 is number 3 and goes to 4
                // * 320 + 6 = 1286.
                picture[(g.y + j) * width + g.x + i] = g.pixels[j * g.w + i];
                mask[(g.y + j) * width + g.x + i] = true;
            }
    }
}

class pcx_sheet : public ::testing::Test {
protected:
    void SetUp() override {
        file = read_file(sheet_path);
        // 128 bytes of header and 769 of palette block must be there with at least one byte
        // between them. A fatal failure in SetUp keeps the test body from running, so the bodies
        // can index the header without checking.
        ASSERT_GT(file.size(), 128u + 769u) << sheet_path << " is missing: build the sheet";
    }
    bytes file;
};

TEST_F(pcx_sheet, art_lies_where_the_game_cuts_it) {
    for (const auto& p : placed) {
        const art_grid g = read_art(p.file);
        EXPECT_EQ((std::array{g.x, g.y, g.w, g.h}), (std::array{p.x, p.y, p.w, p.h})) << p.file;
        EXPECT_EQ(g.pixels.size(), static_cast<std::size_t>(p.w * p.h)) << p.file;
    }
}

TEST_F(pcx_sheet, header_describes_a_320_by_200_picture_of_8_bit_indices) {
    // Offsets and sizes are in bytes. The maxima are the last column and row, not counts, so 320 x
    // 200 is stored as 319 and 199.
    const struct {
        const char* field;
        int at, size, value;
    } fields[] = {
        {"manufacturer", 0, 1, 10},
        {"version", 1, 1, 5},
        {"encoding", 2, 1, 1},
        {"bits per pixel", 3, 1, 8},
        {"xmin", 4, 2, 0},
        {"ymin", 6, 2, 0},
        {"xmax", 8, 2, 319},
        {"ymax", 10, 2, 199},
        {"reserved", 64, 1, 0},
        {"planes", 65, 1, 1},
        {"bytes per line", 66, 2, 320},
        {"palette info", 68, 2, 1},
    };
    for (const auto& f : fields)
        EXPECT_EQ(f.size == 1 ? file[f.at] : word_at(file, f.at), f.value) << f.field;
    // The resolution has no required value; it only must not be 0.
    EXPECT_GT(word_at(file, 12), 0) << "horizontal resolution";
    EXPECT_GT(word_at(file, 14), 0) << "vertical resolution";
    const bytes palette = default_palette_8bit();
    // Bytes 16 to 63 hold 16 colours of 3 bytes each, which must equal the first 48 bytes of the
    // full palette.
    EXPECT_EQ(bytes(file.begin() + 16, file.begin() + 64),
              bytes(palette.begin(), palette.begin() + 48))
        << "the 16-colour palette";
}

TEST_F(pcx_sheet, rows_are_whole_runs_and_the_palette_block_ends_the_file) {
    // Walks the packed rows, counting pixels without looking at their values; the tests that
    // follow compare those.
    std::size_t at = 128;
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < width) {
            ASSERT_LT(at, file.size()) << "row " << y << " is cut short";
            const std::uint8_t b = file[at++];
            // A byte with its top two bits not both set is one pixel by itself. Otherwise the low
            // six bits are a count and the next byte is the colour: 0xC5 0x07 is five pixels of
            // colour 7.
            if ((b & 0xC0) != 0xC0) {
                ++x;
                continue;
            }
            const int run = b & 0x3F;
            ASSERT_GT(run, 0) << "an empty run in row " << y;
            // A count reaches 63 at most, so a row of one colour needs six runs: five of 63 and
            // one of 5. The last must stop at column 320, even if the next row goes on in the same
            // colour.
            ASSERT_LE(x + run, width) << "a run from row " << y << " into the next";
            ++at;
            x += run;
        }
    }
    // 769 is the marker byte 0x0C and 256 colours of 3 bytes. Comparing for equality catches stray
    // bytes before the block as well as after it.
    ASSERT_EQ(file.size(), at + 769) << "the palette block must follow row 199 and end the file";
    EXPECT_EQ(file[at], 0x0C);
    EXPECT_EQ(bytes(file.begin() + at + 1, file.end()), default_palette_8bit());
}

TEST_F(pcx_sheet, other_readers_see_the_art_and_the_default_palette) {
    bytes art;
    std::vector<bool> mask;
    art_picture(art, mask);
    scratch_dir dir;
    const struct {
        const char* name;
        bool available;
        bool (*read)(const std::string&, const std::string&, indexed_picture&);
    } readers[] = {{"ImageMagick", have_imagemagick(), imagemagick_read},
                   {"Pillow", !pillow_python().empty(), pillow_read}};
    std::vector<bytes> seen;
    for (const auto& r : readers) {
        // A missing program is passed over, so one installed reader is enough for the test to
        // count; it is skipped only when both are missing.
        if (!r.available) continue;
        indexed_picture picture;
        ASSERT_TRUE(r.read(sheet_path, dir.path, picture)) << r.name;
        EXPECT_EQ(picture.palette, default_palette_8bit()) << r.name;
        // The counter goes up for each wrong pixel inside the mask, but only the first five are
        // printed, so a badly broken sheet does not flood the log.
        int wrong = 0;
        for (int i = 0; i < pixel_count; ++i)
            if (mask[i] && picture.indices[i] != art[i] && wrong++ < 5)
                ADD_FAILURE() << r.name << " (" << i % width << ", " << i / width
                              << "): " << int(picture.indices[i]) << ", not " << int(art[i]);
        EXPECT_EQ(wrong, 0) << r.name;
        seen.push_back(picture.indices);
    }
    if (seen.empty()) GTEST_SKIP() << "neither ImageMagick nor Pillow is installed";
    // Off the art too, the readers see one picture.
    if (seen.size() == 2) {
        EXPECT_TRUE(seen[0] == seen[1]) << "ImageMagick and Pillow differ";
    }
}

TEST_F(pcx_sheet, preview_png_shows_the_same_picture) {
    if (!have_imagemagick()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    scratch_dir dir;
    // Both pictures are turned into bare RGB bytes by the same program, so only the colours are
    // compared and not how each format stores them.
    ASSERT_TRUE(run("convert '" + sheet_path + "' -depth 8 RGB:'" + dir.file("pcx.rgb") + "'"));
    ASSERT_TRUE(run("convert '" + preview_path + "' -depth 8 RGB:'" + dir.file("png.rgb") + "'"))
        << preview_path;
    const bytes pcx = read_file(dir.file("pcx.rgb"));
    // Without the size check, two empty outputs would compare equal and pass.
    EXPECT_EQ(pcx.size(), 3u * pixel_count);
    EXPECT_TRUE(pcx == read_file(dir.file("png.rgb")));
}

TEST_F(pcx_sheet, load_pcx_cuts_the_art_sprites_and_logo) {
    bytes art;
    std::vector<bool> mask;
    art_picture(art, mask);
    scratch_dir dir;
    // The sheet, the capture and the sentinel bytes must all be in place before load_pcx, as it is
    // the one call under test and its effects are judged against them.
    dir.write_sheet(file);
    screen_capture screen;
    fill_sprite_buffers(sprite_sentinel);
    load_pcx();
    EXPECT_EQ(visible_differences(art, screen.pixels.data()), "");
    EXPECT_EQ(drawn_outside_logo(screen.pixels.data()), 0);
}

}  // namespace
