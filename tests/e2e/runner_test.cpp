// The headless runner as tests and tools use it: the start-up screen, its outputs, its
// determinism and its command line.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <set>
#include <utility>

#include "common/font.h"
#include "common/palette.h"
#include "headless_run.h"

namespace {

using point = std::pair<int, int>;

// The pixels a string covers in plain (pitch 8) or bold (each glyph twice, pitch 9) text.
std::set<point> text_ink(const char* s, int x, int y, bool bold = false) {
    std::set<point> ink;
    // The text ends at its zero byte, and an empty string gives an empty set. The set drops
    // repeated points, so bold text's doubled pixels count once.
    for (int i = 0; s[i]; ++i) {
        // The fourth letter of plain text at x 220 starts at 220 + 3 * 8 = 244; in bold text at x
        // 10 it starts at 10 + 3 * 9 = 37. The ninth column of the bold pitch takes the copy
        // shifted right, so neighbouring glyphs never share a pixel.
        const int cell = x + i * (bold ? 9 : 8);
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                if (rom_font_8x8[static_cast<unsigned char>(s[i]) * 8 + r] & (0x80 >> c)) {
                    // The top bit of a row byte is its leftmost pixel: 80h shifted right by c
                    // tests column c.
                    ink.insert({cell + c, y + r});
                    if (bold) ink.insert({cell + c + 1, y + r});
                }
    }
    return ink;
}

// The pixels of one colour inside a rectangle of the final screen.
std::set<point> pixels_of(const headless_result& r, std::uint8_t colour, int x0, int y0, int x1,
                          int y1) {
    // Both corners belong to the rectangle. Comparing this set with text_ink's fails on a stray
    // pixel as well as on a missing one, so the rectangles asked for are wider than the text they
    // hold.
    std::set<point> at;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (r.pixel(x, y) == colour) at.insert({x, y});
    return at;
}

TEST(start_up, shows_the_panel_and_the_title_menu_and_waits) {
    // With no keys in the script the run ends at the first wait for one, which leaves the title
    // menu on the final screen.
    const auto r = run_headless({});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.last_line(), "ended: waiting for a key at tick 0");
    // The pixel checks below need a whole frame of 320 * 200 bytes, so a short one stops the test
    // here.
    ASSERT_EQ(r.screen.size(), 64000u);
    for (int y = 0; y < 200; ++y) {
        ASSERT_EQ(r.pixel(158, y), 15) << "divider row " << y;
        ASSERT_EQ(r.pixel(159, y), 15) << "divider row " << y;
    }
    // The rectangle ends at x 157 because the divider from x 158 on has the same colour 15. The
    // three lines cover rows 10-17, 30-37 and 50-57, so merge finds no point twice and loses none.
    EXPECT_EQ(pixels_of(r, 15, 0, 0, 157, 70), [] {
        auto ink = text_ink("VELT", 10, 10, true);
        ink.merge(text_ink("RUKO", 10, 30, true));
        ink.merge(text_ink("TAMBU", 10, 50, true));
        return ink;
    }());
    EXPECT_EQ(pixels_of(r, 15, 0, 175, 157, 199), [] {
        auto ink = text_ink("SCORE: 0", 10, 175);
        ink.merge(text_ink("LIVES: 3", 10, 190));
        return ink;
    }());
    // The same rectangle is read once for each colour. A pixel of EXIT drawn in 14, or of PLAY in
    // 15, would be an extra point in one of the two sets.
    EXPECT_EQ(pixels_of(r, 14, 160, 80, 319, 111), text_ink("PLAY", 220, 80));
    EXPECT_EQ(pixels_of(r, 15, 160, 80, 319, 111), text_ink("EXIT", 220, 96));
    // The tune has started; nothing else ran yet.
    EXPECT_NE(r.out.find("speaker: on"), std::string::npos);
    EXPECT_NE(r.out.find("user tick vector: hooked"), std::string::npos);
}

TEST(start_up, without_a_back_buffer_draws_the_same_screen_straight_to_the_frame_memory) {
    // The buffered run is the reference. Its picture is checked piece by piece in the test above,
    // so here it is enough that the two screens are equal byte for byte.
    const auto with_buffer = run_headless({});
    const auto without = run_headless({.args = {"--no-alloc"}});
    EXPECT_EQ(without.status, 0);
    EXPECT_EQ(without.screen, with_buffer.screen);
    EXPECT_TRUE(without.trace.empty());  // present has nothing to copy
}

TEST(runner, the_same_inputs_give_the_same_outputs) {
    // The two Enters pass the title and difficulty menus, and Esc ends the game 300 ticks later.
    // The start time is fixed because it seeds the generator.
    const headless_options game{
        .keys = "wait Enter\nwait Enter\n+300 Esc\n", .args = {"--time", "1234567"}, .sound = true};
    const auto first = run_headless(game);
    const auto second = run_headless(game);
    // Two empty traces would agree without proving anything, so the game must really have been
    // played.
    ASSERT_GT(first.trace.size(), 300u);
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(first.screen, second.screen);
    ASSERT_EQ(first.trace.size(), second.trace.size());
    // Comparing present by present names the first one at which two runs part, which a comparison
    // of final screens could not do.
    for (std::size_t i = 0; i < first.trace.size(); ++i) {
        EXPECT_EQ(first.trace[i].frame, second.trace[i].frame) << "present " << i;
        EXPECT_EQ(first.trace[i].enemies, second.trace[i].enemies) << "present " << i;
    }
    ASSERT_EQ(first.sound.size(), second.sound.size());

    // Another start time seeds the generator differently.
    auto later = game;
    // The copy keeps the keys and replaces the whole argument list, so the start time is the only
    // input that differs.
    later.args = {"--time", "1234999"};
    EXPECT_NE(run_headless(later).trace.back().enemies, first.trace.back().enemies);
}

TEST(runner, a_scripts_time_line_sets_the_clock_unless_the_command_line_does) {
    const std::string keys = "wait Enter\nwait Enter\n+300 Esc\n";
    const auto by_option = run_headless({.keys = keys, .args = {"--time", "1234999"}});
    const auto by_script = run_headless({.keys = "time 1234999\n" + keys});
    // Both times are given here, and the command line's 1234567 must win over the script's
    // 1234999.
    const auto overridden =
        run_headless({.keys = "time 1234999\n" + keys, .args = {"--time", "1234567"}});
    const auto other = run_headless({.keys = keys, .args = {"--time", "1234567"}});
    // The checks below take the last element of the trace, which an empty vector does not have.
    ASSERT_FALSE(by_option.trace.empty());
    EXPECT_EQ(by_script.screen, by_option.screen);
    EXPECT_EQ(by_script.trace.back().enemies, by_option.trace.back().enemies);
    ASSERT_FALSE(overridden.trace.empty());
    EXPECT_EQ(overridden.trace.back().enemies, other.trace.back().enemies);
    // The two start times must lead to different enemies; if they did not, the match with the
    // other run would not show which time was used.
    EXPECT_NE(overridden.trace.back().enemies, by_option.trace.back().enemies);
}

TEST(runner, ends_at_a_tick_limit) {
    // Play needs no further keys, so after the second Enter the game runs on until the limit stops
    // it.
    const auto r = run_headless({.keys = "wait Enter\nwait Enter\n", .args = {"--ticks", "50"}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.last_line(), "ended: tick limit at tick 50");
    ASSERT_FALSE(r.trace.empty());
    EXPECT_EQ(r.trace.back().tick, 49u);  // one step per tick, the last at tick 49
}

TEST(runner, ends_at_a_tick_limit_that_falls_inside_a_stall) {
    struct stall_case {
        const char* stall;
        std::uint64_t last_step;  // the tick of the last step traced
    };
    // The clock jumps past a limit inside the stall no further than the limit, where the run
    // ends before the steps it would have made up; stalls before or after it change nothing.
    const stall_case cases[] = {{"5 stall 1000", 5}, {"5 stall 3", 9}, {"20 stall 1000", 9}};
    // With the limit at 10, a stall of 1000 after the step of tick 5 moves the clock to 10 and the
    // run ends, leaving 5 as the last step. A stall of 3 moves it to 8, the owed steps are made up
    // and play reaches tick 9. The stall at 20 is never reached.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stall);
        const auto r =
            run_headless({.keys = std::string("wait Enter\nwait Enter\n") + c.stall + "\n",
                          .args = {"--ticks", "10"}});
        EXPECT_EQ(r.status, 0);
        // The first case must also say 10, not the 1005 that the whole stall would lead to.
        EXPECT_EQ(r.last_line(), "ended: tick limit at tick 10");
        ASSERT_FALSE(r.trace.empty());
        EXPECT_EQ(r.trace.back().tick, c.last_step);
    }
}

TEST(runner, esc_while_playing_ends_the_program_the_orderly_way) {
    const auto r = run_headless({.keys = "wait Enter\nwait Enter\n+20 Esc\n"});
    EXPECT_EQ(r.status, 0);
    // One string holding all three lines pins their order and lets nothing come between them: text
    // mode first, then the speaker, then the tick vector.
    EXPECT_NE(r.out.find("video mode: 03h\nspeaker: off\nuser tick vector: restored\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.last_line(), "ended: quit at tick 20");
}

TEST(runner, refuses_a_command_line_it_cannot_follow) {
    const struct {
        std::vector<std::string> args;
        std::string keys;
        // A part of the message is enough. The rows that give just an option's name accept any
        // wording that contains it.
        const char* says;
    } cases[] = {
        {{"--bogus"}, "", "unknown option --bogus"},
        {{"--ticks"}, "", "--ticks needs a value"},
        {{"--ticks", "-3"}, "", "--ticks needs a whole number"},
        // Numbers as strict as a key script's: digits only, at most 18 of them.
        {{"--ticks", " -5"}, "", "--ticks needs a whole number"},
        {{"--ticks", "5 "}, "", "--ticks needs a whole number"},
        {{"--ticks", "+5"}, "", "--ticks needs a whole number"},
        {{"--ticks", ""}, "", "--ticks needs a whole number"},
        {{"--ticks", "99999999999999999999999"}, "", "--ticks needs a whole number"},
        {{"--ticks", "1000000000000000000"}, "", "--ticks needs a whole number"},
        {{"--time", "18446744073709551615"}, "", "--time needs a whole number"},
        {{"--time", "9223372036854775808"}, "", "--time needs a whole number"},
        {{"--time", "-1"}, "", "--time needs a whole number"},
        {{"--video-size", "4294967936x480"}, "", "--video-size"},
        {{"--video-size", " 640x480"}, "", "--video-size"},
        {{"--video-size", "640x480 "}, "", "--video-size"},
        {{"--video-size", "+640x480"}, "", "--video-size"},
        {{"--video-size", "640x-480"}, "", "--video-size"},
        {{"--dir", "/nonexistent/zantor"}, "", "cannot enter /nonexistent/zantor"},
        {{"--keys", "/"}, "", "cannot read /: Is a directory"},
        // Endless input is refused at a stated length, not read until memory runs out.
        {{"--keys", "/dev/zero"}, "", "longer than a key script may be (16777216 bytes)"},
        {{"--font", "/dev/zero"}, "", "is not a font of 1024 bytes"},
        {{}, "wait Enter\n" + std::string(4097, ' ') + "\n", "line 2: longer than 4096 characters"},
        {{}, "wait Enter\n12 Jump\n", "line 2: unknown key 'Jump'"},
    };
    for (const auto& c : cases) {
        const auto r = run_headless({.keys = c.keys, .args = c.args});
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // Start-up reports such things as the speaker on standard output, so an empty one shows
        // that the refusal came before the game began.
        EXPECT_EQ(r.out, "");
    }
}

// The longest value here is 18 nines, one less than the 19-digit number refused above. That row
// names an empty script, so it ends at the title menu rather than playing towards its limit.
// Leading zeros count as digits but do not change the value: seventeen of them and a 7 still stop
// at tick 7.
TEST(runner, takes_numbers_of_up_to_18_digits) {
    const struct {
        std::vector<std::string> args;
        const char* last_line;
    } cases[] = {
        {{"--ticks", "0"}, "ended: tick limit at tick 0"},
        {{"--ticks", "000000000000000007"}, "ended: tick limit at tick 7"},
        {{"--ticks", "999999999999999999", "--keys", "/dev/null"},
         "ended: waiting for a key at tick 0"},
        {{"--time", "0", "--ticks", "3"}, "ended: tick limit at tick 3"},
        {{"--time", "946728000", "--ticks", "3"}, "ended: tick limit at tick 3"},
        {{"--video-size", "640x480", "--ticks", "3"}, "ended: tick limit at tick 3"},
        {{"--video-size", "7680x4320", "--ticks", "3"}, "ended: tick limit at tick 3"},
    };
    for (const auto& c : cases) {
        // Into play, which goes on until the tick limit.
        const auto r = run_headless({.keys = "wait Enter\nwait Enter\n", .args = c.args});
        // A runner without FFmpeg refuses every video option, whatever its value.
        if (r.err.find("needs FFmpeg's libraries") != std::string::npos) continue;
        // The messages print two arguments, so every row needs at least two.
        EXPECT_EQ(r.status, 0) << c.args[0] << " " << c.args[1] << ": " << r.err;
        EXPECT_EQ(r.last_line(), c.last_line) << c.args[0] << " " << c.args[1];
    }
}

TEST(runner, writes_the_screen_as_a_png_in_the_default_palette) {
    const std::string dir = make_temp_dir("zantor-png");
    const std::string png_path = dir + "/start.png";
    const auto r = run_headless({.args = {"--screen", png_path}});
    ASSERT_EQ(r.status, 0);

    png_image image{};
    // libpng's simplified reader wants the structure zeroed and its version set before the first
    // call.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, png_path.c_str())) << image.message;
    // The format is chosen after the header is read and before the buffer is sized, because the
    // size depends on it: 320 * 200 * 3 = 192000 bytes for RGB.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without gaps, top row first, which colour_at counts on.
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    EXPECT_EQ(image.width, 320u);
    EXPECT_EQ(image.height, 200u);
    const auto colour_at = [&](int x, int y) {
        // Three bytes a pixel: (158, 0) starts at byte 474, and (0, 1) at byte 960.
        const std::size_t i = (static_cast<std::size_t>(y) * 320 + x) * 3;
        return std::vector<int>{rgb[i], rgb[i + 1], rgb[i + 2]};
    };
    EXPECT_EQ(colour_at(158, 0), (std::vector<int>{255, 255, 255}));  // 15, white
    EXPECT_EQ(colour_at(300, 10), (std::vector<int>{0, 0, 0}));       // 0, black
    // The set is ordered by x and then y, so its first point is the topmost pixel of the leftmost
    // inked column. Taking it from the glyphs gives a pixel sure to be lit, whatever the font's
    // shapes.
    const auto [px, py] = *text_ink("PLAY", 220, 80).begin();
    EXPECT_EQ(colour_at(px, py), (std::vector<int>{255, 255, 85}));  // 14: 3Fh, 3Fh, 15h
    // The directory can be removed only once it is empty, so the picture goes first.
    std::remove(png_path.c_str());
    std::remove(dir.c_str());
}

TEST(start_up, the_readme_shows_the_start_up_screen_as_it_is) {
    // docs/start-up.png is made with `zantor-headless --dir build/run --screen`; when the art
    // or the start-up screen changes, make it again.
    const auto r = run_headless({});
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const std::string path = std::string(ZANTOR_SOURCE_DIR) + "/docs/start-up.png";
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    // The loop below reads 64000 pixels from the picture, so one of another size must stop the
    // test here.
    ASSERT_EQ(image.width * image.height, 64000u);
    // Differences are counted and reported once at the end; a changed screen could otherwise fail
    // up to 192000 separate checks.
    int differing = 0;
    for (int i = 0; i < 64000; ++i) {
        // Each screen byte is an index into the palette, whose components are scaled before they
        // are compared: index 14 holds 3Fh, 3Fh, 15h and must appear in the picture as 255, 255,
        // 85. The count is of components, so one wrong pixel can add up to 3.
        const auto& c = vga_default_palette[r.screen[i]];
        for (int k = 0; k < 3; ++k)
            if (rgb[i * 3 + k] != dac_to_8bit(c[k])) ++differing;
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
