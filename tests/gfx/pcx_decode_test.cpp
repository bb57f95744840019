// load_pcx on small hand-made files: how runs and literals become rows, how a file that
// ends early is finished, and what it does when there is no file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fixtures/pcx_fixture.h"
#include "gfx/pcx.h"

namespace {

using namespace pcx_fixture;

struct span {
    std::uint8_t value;
    int length;
};

void append(bytes& picture, std::initializer_list<span> spans) {
    for (const auto& s : spans) picture.insert(picture.end(), s.length, s.value);
}

// Each row a colour of its own, so a row that starts in the wrong place shows.
std::uint8_t row_colour(int y) {
    return static_cast<std::uint8_t>(1 + y % 50);
}

class pcx_decode : public ::testing::Test {
protected:
    void SetUp() override { fill_sprite_buffers(sprite_sentinel); }

    // A file whose rows 75 and 76 are `probe` and every other row one colour, and the
    // picture it stands for, given the probe's 640 pixels.
    static void probe_file(const bytes& probe, std::initializer_list<span> probe_pixels,
                           bytes& file, bytes& picture) {
        file = header();
        picture.clear();
        for (int y = 0; y < 75; ++y) {
            file = file + fill(row_colour(y), width);
            append(picture, {{row_colour(y), width}});
        }
        file = file + probe;
        append(picture, probe_pixels);
        for (int y = 77; y < height; ++y) {
            file = file + fill(row_colour(y), width);
            append(picture, {{row_colour(y), width}});
        }
        file = file + palette_block();
    }

    void load(const bytes& file) {
        dir.write_sheet(file);
        load_pcx();
    }

    scratch_dir dir;
    screen_capture screen;
};

TEST_F(pcx_decode, runs_and_literals_fill_rows) {
    const struct {
        const char* what;
        bytes probe;
        std::initializer_list<span> pixels;
    } cases[] = {
        {"a run reaching past column 319 is cut; the next row starts after its value byte",
         fill(1, 315) + bytes{0xC9, 2} + fill(3, 63) + fill(4, 257),
         {{1, 315}, {2, 5}, {3, 63}, {4, 257}}},
        {"a run ending exactly at column 319 leaves nothing over",
         fill(6, 257) + bytes{0xFF, 8} + fill(4, 320),
         {{6, 257}, {8, 63}, {4, 320}}},
        {"C0h and its value byte are both read and write nothing",
         fill(6, 10) + bytes{0xC0, 9} + fill(5, 310) + fill(4, 320),
         {{6, 10}, {5, 310}, {4, 320}}},
        {"C0h at the start of a row writes nothing",
         bytes{0xC0, 0xC3} + fill(5, 320) + fill(4, 320),
         {{5, 320}, {4, 320}}},
        {"BFh is one pixel of 191",
         fill(6, 10) + bytes{0xBF} + fill(5, 309) + fill(4, 320),
         {{6, 10}, {191, 1}, {5, 309}, {4, 320}}},
        {"C1h FFh is one pixel of 255",
         fill(6, 10) + bytes{0xC1, 0xFF} + fill(5, 309) + fill(4, 320),
         {{6, 10}, {255, 1}, {5, 309}, {4, 320}}},
        {"FFh 07h is 63 pixels of 7",
         fill(6, 10) + bytes{0xFF, 7} + fill(5, 247) + fill(4, 320),
         {{6, 10}, {7, 63}, {5, 247}, {4, 320}}},
        {"bytes below C0h are pixels of themselves",
         fill(6, 10) + bytes{0x00, 0x01, 0x3F, 0x40, 0x80, 0xBF} + fill(5, 304) + fill(4, 320),
         {{6, 10}, {0, 1}, {1, 1}, {63, 1}, {64, 1}, {128, 1}, {191, 1}, {5, 304}, {4, 320}}},
        {"a run's value byte may itself look like a run",
         fill(6, 10) + bytes{0xC3, 0xC0, 0xC2, 0xFF} + fill(5, 305) + fill(4, 320),
         {{6, 10}, {192, 3}, {255, 2}, {5, 305}, {4, 320}}},
    };
    for (const auto& c : cases) {
        bytes file, picture;
        probe_file(c.probe, c.pixels, file, picture);
        ASSERT_EQ(picture.size(), static_cast<std::size_t>(pixel_count)) << c.what;
        screen.pixels.fill(screen_capture::untouched);
        load(file);
        EXPECT_EQ(visible_differences(picture, screen.pixels.data()), "") << c.what;
        EXPECT_EQ(drawn_outside_logo(screen.pixels.data()), 0) << c.what;
    }
}

TEST_F(pcx_decode, the_logo_is_drawn_opaque_over_the_screen) {
    // All colour 0: every pixel of the logo's rectangle must be written, nothing else.
    load(header() + rows_of(0) + palette_block());
    for (int y = logo_y1; y <= logo_y2; ++y)
        for (int x = logo_x1; x <= logo_x2; ++x)
            ASSERT_EQ(screen.pixels[y * width + x], 0) << x << ", " << y;
    EXPECT_EQ(drawn_outside_logo(screen.pixels.data()), 0);
}

TEST_F(pcx_decode, a_file_that_ends_early_is_finished_with_its_last_byte) {
    // Row 75 starts with ten pixels of 6, then the file's last bytes; whatever the picture
    // lacks after them is `rest`. A read that delivers nothing leaves the last byte in place.
    const struct {
        const char* what;
        bytes last;
        std::initializer_list<span> then;
        std::uint8_t rest;
    } cases[] = {
        {"a literal repeats", {0x05}, {}, 5},
        {"a literal after a run repeats", {0xC4, 0x07}, {{7, 4}}, 7},
        {"the value of an empty run repeats", {0xC0, 0x07}, {}, 7},
        {"a run byte with its value missing is its own value and count", {0xC5}, {}, 0xC5},
        {"an empty run with its value missing ends in colour 0", {0xC0}, {}, 0},
        {"a last byte of C0h ends in colour 0", {0xC3, 0xC0}, {{192, 3}}, 0},
    };
    for (const auto& c : cases) {
        bytes file = header(), picture;
        for (int y = 0; y < 75; ++y) {
            file = file + fill(row_colour(y), width);
            append(picture, {{row_colour(y), width}});
        }
        file = file + fill(6, 10) + c.last;
        append(picture, {{6, 10}});
        append(picture, c.then);
        picture.resize(pixel_count, c.rest);
        screen.pixels.fill(screen_capture::untouched);
        load(file);
        EXPECT_EQ(visible_differences(picture, screen.pixels.data()), "") << c.what;
    }
}

TEST_F(pcx_decode, a_file_with_no_pixel_bytes_decodes_as_colour_0) {
    bytes half_header = header();
    half_header.resize(64);
    const struct {
        const char* what;
        bytes file;
    } cases[] = {
        {"the header alone", header()},
        {"half a header", half_header},
        {"an empty file", {}},
    };
    for (const auto& c : cases) {
        screen.pixels.fill(screen_capture::untouched);
        fill_sprite_buffers(sprite_sentinel);
        load(c.file);
        EXPECT_EQ(visible_differences(bytes(pixel_count, 0), screen.pixels.data()), "") << c.what;
    }
}

TEST_F(pcx_decode, a_header_is_skipped_whatever_it_holds) {
    // Nothing in the header is looked at: not even a picture size that disagrees.
    bytes odd(128, 0xFF);
    bytes picture(pixel_count, 9);
    load(odd + rows_of(9));
    EXPECT_EQ(visible_differences(picture, screen.pixels.data()), "");
}

// The bytes the process has read from files so far, or -1 where Linux does not tell.
long long bytes_read_by_process() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

TEST_F(pcx_decode, reading_stops_after_row_199) {
    // The palette block and anything after it are no part of the rows. A tail of 4 MB
    // that the decoder read would show in the process's count of bytes read.
    bytes picture(pixel_count, 0);
    bytes rows;
    for (int y = 0; y < height; ++y) {
        rows = rows + fill(row_colour(y), width);
        std::fill_n(picture.begin() + y * width, width, row_colour(y));
    }
    const bytes tail(4 << 20, 0xC1);
    dir.write_sheet(header() + rows + palette_block() + tail);

    const long long before = bytes_read_by_process();
    load_pcx();
    const long long after = bytes_read_by_process();

    EXPECT_EQ(visible_differences(picture, screen.pixels.data()), "");
    if (before < 0 || after < 0) GTEST_SKIP() << "no /proc/self/io to count bytes read";
    EXPECT_LT(after - before, 1 << 20);
}

TEST_F(pcx_decode, without_the_file_nothing_changes) {
    const struct {
        const char* what;
        const char* make;  // a folder to create, or null
    } cases[] = {
        {"no BIN folder", nullptr},
        {"BIN without BG.PCX", "BIN"},
        {"BG.PCX is a folder", "BIN/BG.PCX"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(dir.file("BIN"));
        if (c.make) std::filesystem::create_directories(dir.file(c.make));
        load_pcx();
        EXPECT_EQ(std::count(screen.pixels.begin(), screen.pixels.end(), screen_capture::untouched),
                  pixel_count)
            << c.what;
        for (const auto& w : windows()) {
            if (!w.data) continue;
            EXPECT_EQ(std::count(w.data, w.data + w.w * w.h, sprite_sentinel), w.w * w.h)
                << c.what << ": " << w.name;
        }
    }
}

TEST_F(pcx_decode, the_file_is_found_under_any_case_of_its_names) {
    for (const char* name : {"BIN/BG.PCX", "bin/bg.pcx", "Bin/Bg.Pcx"}) {
        std::filesystem::remove_all(dir.file("BIN"));
        std::filesystem::remove_all(dir.file("bin"));
        std::filesystem::remove_all(dir.file("Bin"));
        fill_sprite_buffers(sprite_sentinel);
        dir.write(name, header() + rows_of(3));
        load_pcx();
        EXPECT_EQ(visible_differences(bytes(pixel_count, 3), screen.pixels.data()), "") << name;
    }
}

}  // namespace
