// The runner's --font: text drawn with another PC's 8 x 8 ROM font read from a file (DOSBox's,
// in the DOS tests), and files that are not such a font refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "headless_run.h"

namespace {

std::string write_font(const std::string& dir, std::size_t size, unsigned char byte) {
    const std::string path = dir + "/font.bin";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    for (std::size_t i = 0; i < size; ++i) std::fputc(byte, f);
    std::fclose(f);
    return path;
}

}  // namespace

TEST(font_option, draws_the_title_menu_with_the_given_glyphs) {
    const std::string dir = make_temp_dir("font");
    // Every glyph a full cell: "PLAY" in the selection's yellow becomes a solid 32 x 8 block.
    const auto lit = run_headless({.args = {"--font", write_font(dir, 1024, 0xFF)}});
    const auto own = run_headless({});
    std::filesystem::remove_all(dir);
    ASSERT_EQ(lit.status, 0) << lit.err;
    int solid = 0, own_solid = 0;
    for (int y = 80; y < 88; ++y)
        for (int x = 220; x < 252; ++x) {
            solid += lit.pixel(x, y) == 14;
            own_solid += own.pixel(x, y) == 14;
        }
    EXPECT_EQ(solid, 32 * 8);
    EXPECT_LT(own_solid, 32 * 8 / 2);
}

TEST(font_option, refuses_what_is_not_a_font) {
    const std::string dir = make_temp_dir("font");
    struct {
        std::string path;
        std::string message;
    } cases[] = {
        {write_font(dir, 1000, 0), "is not a font of 1024 bytes"},
        {dir + "/missing.bin", "cannot read"},
    };
    for (const auto& c : cases) {
        const auto r = run_headless({.args = {"--font", c.path}});
        EXPECT_EQ(r.status, 2) << c.path;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    std::filesystem::remove_all(dir);
}
