// The key scripts' format: their words and lines read, and written back by the recorder.
#include "input/script.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// A key is a pair: a plain letter or code:N gives the character with scan 0, an extended key gives
// ascii 0 with its scan code, and Enter, Esc and Space carry both. A letter keeps its case, so Y
// and n come back as written.
TEST(script_keys, names_give_the_codes_dos_delivers) {
    const struct {
        const char* word;
        int ascii;
        int scan;
    } cases[] = {
        {"Enter", 13, 0x1C}, {"Esc", 27, 0x01},  {"Space", 32, 0x39}, {"Up", 0, 72},
        {"Down", 0, 80},     {"Left", 0, 75},    {"Right", 0, 77},    {"Y", 'Y', 0},
        {"n", 'n', 0},       {"code:27", 27, 0}, {"ext:89", 0, 89},
    };
    for (const auto& c : cases) {
        script_key k{};
        ASSERT_TRUE(parse_script_key(c.word, k)) << c.word;
        EXPECT_EQ(k.ascii, c.ascii) << c.word;
        EXPECT_EQ(k.scan, c.scan) << c.word;
    }
    script_key k{};
    // Names are matched by case, so enter fails where Enter passes. The numbers must fit a byte:
    // 256 is one too many, -1 is below the range, and ext: has no number at all.
    for (const char* bad : {"", "enter", "code:256", "ext:", "xy", "code:-1"})
        EXPECT_FALSE(parse_script_key(bad, k)) << bad;
}

TEST(script, every_key_the_window_makes_is_written_as_a_word_that_reads_back_the_same) {
    std::vector<script_key> keys;
    // Starts at 1 because the pair {0, 0} comes from the next loop. The counters are int, since a
    // byte would wrap at 255 and the loop would never end.
    for (int c = 1; c < 256; ++c) keys.push_back({static_cast<std::uint8_t>(c), 0});
    for (int s = 0; s < 256; ++s) keys.push_back({0, static_cast<std::uint8_t>(s)});
    // With ascii 0 these must not be written as Enter, Esc or Space, which would read back with a
    // character.
    for (std::uint8_t s : {0x1C, 0x01, 0x39, 0x0E, 0x0F}) keys.push_back({0, s});
    keys.push_back({13, 0x1C});  // Enter
    keys.push_back({32, 0x39});  // Space
    keys.push_back({8, 0x0E});   // Backspace
    for (const script_key k : keys) {
        const std::string word = script_key_word(k);
        std::vector<script_line> lines;
        std::string error;
        // The tick 5 only makes the word a whole line, so this also shows that the word survives
        // the splitting of a line into words and comments.
        ASSERT_TRUE(parse_script("5 " + word + "\n", lines, error)) << word << ": " << error;
        ASSERT_EQ(lines.size(), 1u) << word;
        ASSERT_EQ(lines[0].keys.size(), 1u) << word;
        EXPECT_EQ(lines[0].keys[0].ascii, k.ascii) << word;
        EXPECT_EQ(lines[0].keys[0].scan, k.scan) << word;
    }
    // As themselves, # would start a comment and a space would part two words, so both are written
    // as numbers. Scan 59 has a name; 69 falls back to its number.
    EXPECT_EQ(script_key_word({'#', 0}), "code:35");
    EXPECT_EQ(script_key_word({' ', 0}), "code:32");
    EXPECT_EQ(script_key_word({0, 59}), "F1");
    EXPECT_EQ(script_key_word({0, 69}), "ext:69");
}

TEST(script, lines_give_their_timing_and_keys) {
    std::vector<script_line> lines;
    std::string error;
    ASSERT_TRUE(parse_script("# a game\n10 Right Right\n+5 stall 3\nwait Enter # PLAY\n\n+1 Esc\n",
                             lines, error))
        << error;
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].when, script_when::at_tick);
    EXPECT_EQ(lines[0].ticks, 10u);
    EXPECT_EQ(lines[0].keys.size(), 2u);
    EXPECT_EQ(lines[1].when, script_when::after_previous);
    EXPECT_EQ(lines[1].stall, 3u);
    EXPECT_EQ(lines[2].when, script_when::on_wait);
    EXPECT_EQ(lines[2].keys[0].ascii, 13);
    EXPECT_EQ(lines[3].line_number, 6);
}

TEST(script, a_time_line_first_gives_the_clock_at_start) {
    std::vector<script_line> lines;
    std::string error;
    std::optional<std::int64_t> seconds;
    ASSERT_TRUE(parse_script("# recorded\ntime 946728006\n12 Enter\n", lines, error, &seconds))
        << error;
    EXPECT_EQ(seconds, std::optional<std::int64_t>(946728006));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].ticks, 12u);
    // Emptied first, or the 946728006 read above could still be there when the check below expects
    // no time.
    seconds.reset();
    ASSERT_TRUE(parse_script("12 Enter\n", lines, error, &seconds)) << error;
    EXPECT_FALSE(seconds);
}

TEST(script, mistakes_name_their_line) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"10 Right\nsoon Enter\n", "line 2"},  {"10\n", "no key"},
        {"5 Jump\n", "unknown key 'Jump'"},    {"wait stall 3\n", "a stall needs a tick"},
        {"5 stall\n", "stall needs a number"}, {"5 stall 2 Enter\n", "nothing may follow"},
        {"+x Enter\n", "bad tick count"},      {"10 Enter\ntime 5\n", "time must come first"},
        {"time 5\ntime 6\n", "only once"},     {"time\n", "time needs seconds"},
        {"time -5\n", "time needs seconds"},   {"time 5 Enter\n", "nothing may follow the time"},
    };
    for (const auto& c : cases) {
        std::vector<script_line> lines;
        std::string error;
        EXPECT_FALSE(parse_script(c.text, lines, error)) << c.text;
        // Only a part of the message is compared, so the wording around it may change freely.
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " gave: " << error;
    }
}

TEST(script, every_kind_of_line_is_written_as_text_that_reads_back_the_same) {
    // The last field, the line number, is not compared below: it is 0 here, while reading numbers
    // lines from 1. A stall line has no keys.
    const script_line cases[] = {
        {script_when::at_tick, 0, 0, {{13, 0x1C}}, 0},
        {script_when::at_tick, 1234, 0, {{0, 77}, {0, 77}, {'y', 0}, {'#', 0}}, 0},
        {script_when::after_previous, 5, 0, {{27, 0x01}}, 0},
        {script_when::on_wait, 0, 0, {{0, 80}, {13, 0x1C}}, 0},
        {script_when::at_tick, 300, 5, {}, 0},
        {script_when::after_previous, 2, 999999, {}, 0},
    };
    for (const script_line& want : cases) {
        const std::string text = script_line_text(want);
        std::vector<script_line> lines;
        std::string error;
        ASSERT_TRUE(parse_script(text + "\n", lines, error)) << text << ": " << error;
        ASSERT_EQ(lines.size(), 1u) << text;
        EXPECT_EQ(lines[0].when, want.when) << text;
        EXPECT_EQ(lines[0].ticks, want.ticks) << text;
        EXPECT_EQ(lines[0].stall, want.stall) << text;
        // Must stop the test on a mismatch, as the loop below indexes both lists by the wanted
        // size.
        ASSERT_EQ(lines[0].keys.size(), want.keys.size()) << text;
        for (std::size_t i = 0; i < want.keys.size(); ++i) {
            EXPECT_EQ(lines[0].keys[i].ascii, want.keys[i].ascii) << text;
            EXPECT_EQ(lines[0].keys[i].scan, want.keys[i].scan) << text;
        }
    }
    std::vector<script_line> lines;
    std::string error;
    std::optional<std::int64_t> seconds;
    ASSERT_TRUE(parse_script(script_time_text(946728006) + "\n", lines, error, &seconds)) << error;
    EXPECT_EQ(seconds, std::optional<std::int64_t>(946728006));
}

}  // namespace
