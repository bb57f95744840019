// The headless runner's command line (docs/development.md, "The headless runner"): its
// options in one table, from which the usage and --help are made, the instruments from theirs
// (instruments/instruments.h), and what the runner prints and writes as the run ends.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "headless/headless.h"
#include "host/dos_files.h"
#include "host/file_out.h"
#include "image/png_out.h"
#include "input/script.h"
#include "input/script_play.h"
#include "instruments/instruments.h"
#include "instruments/video_out.h"
#include "pc/backend.h"
#include "platform.h"

namespace {

// The exit status of a run whose program ended with 0 but an output of which failed; a
// command line that cannot be followed gets 2.
constexpr int output_failed_status = 1;

std::string dir;
std::string keys;
std::optional<std::int64_t> time_given;  // --time
std::vector<std::uint8_t> font;          // --font: another PC's ROM font
std::string screen_png;
std::string screen_raw;
bool help = false;
bool version = false;

[[noreturn]] void usage_error(const std::string& message);

// Digits only, as in a key script: no sign, no spaces, no more digits than a count can hold.
std::uint64_t parse_count(const std::string& option, const char* text) {
    std::uint64_t v = 0;
    if (!parse_script_number(text, v))
        usage_error(option + " needs a whole number of at most 18 digits, found '" + text + "'");
    return v;
}

void read_font(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) usage_error("cannot read " + path);
    // One byte more than a font tells a longer file, however long, from a font.
    font.resize(1025);
    in.read(reinterpret_cast<char*>(font.data()), static_cast<std::streamsize>(font.size()));
    font.resize(static_cast<std::size_t>(in.gcount()));
    if (font.size() != 1024) usage_error(path + " is not a font of 1024 bytes");
    pc_set_font(font.data());
}

void video_setting(const char* option, const char* value) {
    if (std::string error; !video_set_option(option, value, error)) usage_error(error);
}

// The runner's own options; the instruments' follow from their table. `value` names the
// option's value, or is null for an option that takes none.
struct runner_option {
    const char* name;
    const char* value;
    const char* meaning;
    void (*take)(const char* option, const char* value);
};

const runner_option options[] = {
    {"--dir", "DIR", "the game's current directory, where it reads BIN/BG.PCX",
     [](const char*, const char* v) { dir = v; }},
    {"--time", "S", "the clock at start, in seconds since 1970 (default 946728000)",
     [](const char* o, const char* v) {
         time_given = static_cast<std::int64_t>(parse_count(o, v));
     }},
    {"--no-alloc", nullptr, "the back buffer cannot be had: draw straight to the screen",
     [](const char*, const char*) { pc_alloc_refused = true; }},
    {"--ticks", "N", "stop after N ticks (default 1000000)",
     [](const char* o, const char* v) { headless_set_tick_limit(parse_count(o, v)); }},
    {"--keys", "FILE", "the key script to play", [](const char*, const char* v) { keys = v; }},
    {"--screen", "FILE.png", "the frame memory at the end, as a PNG",
     [](const char*, const char* v) { screen_png = v; }},
    {"--screen-raw", "FILE", "the frame memory at the end, as 64000 raw bytes",
     [](const char*, const char* v) { screen_raw = v; }},
    {"--font", "FILE", "draw text with this 8 x 8 font of 1024 bytes",
     [](const char*, const char* v) { read_font(v); }},
    {"--video-size", "WxH", "the video's size (default 960x720)", video_setting},
    {"--video-codec", "NAME", "the video's picture codec", video_setting},
    {"--video-audio-codec", "NAME", "the video's sound codec", video_setting},
    {"--help", nullptr, "show this help and end", [](const char*, const char*) { help = true; }},
    {"--version", nullptr, "show the version and end",
     [](const char*, const char*) { version = true; }},
};

bool runner_has(const instrument& row) {
    return (row.backends & on_runner) != 0;
}

// The usage line: every option with its value, wrapped as a terminal shows it.
std::string usage_text() {
    std::vector<std::string> words;
    for (const runner_option& o : options)
        if (std::strcmp(o.name, "--help") != 0 && std::strcmp(o.name, "--version") != 0)
            words.push_back(std::string("[") + o.name +
                            (o.value ? std::string(" ") + o.value : "") + "]");
    for (std::size_t i = 0; i < instrument_count; ++i)
        if (runner_has(instruments[i]))
            words.push_back(std::string("[--") + instruments[i].name + " FILE]");
    std::string text = "usage: zantor-headless";
    std::size_t line_start = 0;
    for (const std::string& w : words) {
        if (text.size() - line_start + 1 + w.size() > 90) {
            text += "\n      ";
            line_start = text.size() - 6;
        }
        text += " " + w;
    }
    return text + "\n       zantor-headless --help | --version\n";
}

void print_help() {
    std::printf("%s", usage_text().c_str());
    std::printf(
        "Plays the game on a virtual clock that moves only when it waits, with keys "
        "from a script:\nthe same inputs give the same outputs, byte for byte.\n\n"
        "Options:\n");
    const auto line = [](const std::string& left, const char* meaning) {
        std::printf("  %-26s %s\n", left.c_str(), meaning);
    };
    for (const runner_option& o : options)
        line(std::string(o.name) + (o.value ? std::string(" ") + o.value : ""), o.meaning);
    std::printf("\nInstruments, written as the run goes:\n");
    for (std::size_t i = 0; i < instrument_count; ++i)
        if (runner_has(instruments[i]))
            line(std::string("--") + instruments[i].name + " FILE", instruments[i].summary);
}

[[noreturn]] void usage_error(const std::string& message) {
    std::fprintf(stderr, "zantor-headless: %s\n%s", message.c_str(), usage_text().c_str());
    std::exit(2);
}

// Set when an output could not be written whole: the run then ends with output_failed_status.
bool output_failed = false;

void report_output_failure(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "zantor-headless: cannot write %s: %s\n", path.c_str(), why.c_str());
    output_failed = true;
}

void write_outputs() {
    // The instruments closed their files as the program ended.
    if (!instruments_written("zantor-headless")) output_failed = true;
    const std::uint8_t* frame = bios_frame_memory();
    std::string why;
    if (!screen_png.empty() &&
        !write_png_indexed(screen_png.c_str(), frame, mode_13h_width, mode_13h_height, &why))
        report_output_failure(screen_png, why);
    if (!screen_raw.empty() && !file_out_write(screen_raw.c_str(), frame, mode_13h_bytes, why))
        report_output_failure(screen_raw, why);
}

[[noreturn]] void end_run(const char* reason, std::uint64_t tick, int status) {
    write_outputs();
    std::printf("video mode: %02Xh\n", pc_video_mode());
    std::printf("speaker: %s\n", speaker_current().on ? "on" : "off");
    std::printf("user tick vector: %s\n", pc_user_tick_vector_restored() ? "restored" : "hooked");
    std::printf("ended: %s at tick %llu\n", reason, static_cast<unsigned long long>(tick));
    std::fflush(stdout);
    std::_Exit(output_failed && status == 0 ? output_failed_status : status);
}

std::string read_script(const std::string& path) {
    std::string text;
    if (std::string error; !read_script_file(path, text, error)) usage_error(error);
    return text;
}

// Takes argv[i] (and its value, moving i on); false for an option neither table has.
bool take_option(int argc, char** argv, int& i) {
    const std::string option = argv[i];
    const auto value = [&]() -> const char* {
        if (i + 1 >= argc) usage_error(option + " needs a value");
        return argv[++i];
    };
    for (const runner_option& o : options)
        if (option == o.name) {
            o.take(o.name, o.value ? value() : nullptr);
            return true;
        }
    for (std::size_t n = 0; n < instrument_count; ++n) {
        const instrument& row = instruments[n];
        if (!runner_has(row) || option != std::string("--") + row.name) continue;
        const char* path = value();
        // The runner's clock is virtual: its moments are the ticks'.
        const instrument_context context{nullptr, 0, script_default_start_seconds};
        if (std::string error; !instrument_attach(row, path, context, error)) usage_error(error);
        return true;
    }
    return false;
}

}  // namespace

void platform_start(int argc, char** argv) {
    file_out_clean_on_signals();
    file_out_survive_size_limit();
    for (int i = 1; i < argc; ++i)
        if (!take_option(argc, argv, i)) usage_error(std::string("unknown option ") + argv[i]);
    if (help) {
        print_help();
        std::exit(0);
    }
    if (version) {
        std::printf("zantor-headless %s\n", ZANTOR_VERSION);
        std::exit(0);
    }
    std::int64_t start_seconds = script_default_start_seconds;
    if (!keys.empty()) {
        std::optional<std::int64_t> script_seconds;  // a `time` line, unless --time is given
        if (std::string error; !headless_load_script(read_script(keys), error, &script_seconds))
            usage_error(keys + ": " + error);
        if (script_seconds) start_seconds = *script_seconds;
    }
    if (time_given) start_seconds = *time_given;
    // The screen is written at the end; a relative name means the folder the runner started in.
    if (char* cwd = getcwd(nullptr, 0)) {
        for (std::string* path : {&screen_png, &screen_raw})
            if (!path->empty() && (*path)[0] != '/') *path = std::string(cwd) + "/" + *path;
        std::free(cwd);
    }
    if (std::string error; !video_begin(error)) usage_error(error);
    if (!dir.empty() && chdir(dir.c_str()) != 0) usage_error("cannot enter " + dir);
    headless_set_start_seconds(start_seconds);
    headless_on_end(end_run);
    // Started from the wrong folder the game plays without its picture, and nothing can hit.
    dos_report_unreadable("zantor-headless");
}
