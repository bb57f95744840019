// The headless runner's backend and command line (see README: "The headless runner").
#include "headless/headless.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

#include "host/dos_files.h"
#include "host/file_out.h"
#include "image/png_out.h"
#include "instruments/script.h"
#include "instruments/script_play.h"
#include "instruments/sound_log.h"
#include "instruments/trace.h"
#include "instruments/video_out.h"
#include "pc/backend.h"
#include "pc/keyboard.h"
#include "pc/observer.h"
#include "pc/tick_clock.h"
#include "platform.h"

namespace {

constexpr std::uint64_t default_tick_limit = 1000000;
// The exit status of a run whose program ended with 0 but an output of which failed; a
// command line that cannot be followed gets 2.
constexpr int output_failed_status = 1;

std::uint64_t now = 0;  // virtual ticks since start
std::int64_t start_seconds = script_default_start_seconds;
std::optional<std::int64_t> script_seconds;  // a script's `time` line, unless --time is given
std::uint64_t tick_limit = default_tick_limit;

std::vector<std::uint8_t> font;  // --font: another PC's ROM font
script_player script;

std::string screen_png;
std::string screen_raw;
output_file trace_out;  // --trace and --sound, written as the run goes
output_file sound_out;

// The clock moves on; the screen as it stands is the picture of the ticks it leaves.
void move_clock(std::uint64_t to) {
    observe_clock_moved(now, to);
    now = to;
}

// Set when an output could not be written whole: the run then ends with output_failed_status.
bool output_failed = false;

void report_output_failure(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "zantor-headless: cannot write %s: %s\n", path.c_str(), why.c_str());
    output_failed = true;
}

void write_outputs() {
    // The trace and the sound log were closed as the program ended.
    for (const output_file* out : {&trace_out, &sound_out})
        if (!out->error.empty()) report_output_failure(out->path, out->error);
    if (video_failed()) output_failed = true;  // the exporter has said why
    const std::uint8_t* frame = bios_frame_memory();
    std::string why;
    if (!screen_png.empty() &&
        !write_png_indexed(screen_png.c_str(), frame, mode_13h_width, mode_13h_height, &why))
        report_output_failure(screen_png, why);
    if (!screen_raw.empty() && !file_out_write(screen_raw.c_str(), frame, mode_13h_bytes, why))
        report_output_failure(screen_raw, why);
}

[[noreturn]] void finish(const char* reason, int status) {
    observe_ended(now, std::strcmp(reason, "tick limit") != 0);
    write_outputs();
    std::printf("video mode: %02Xh\n", pc_video_mode());
    std::printf("speaker: %s\n", speaker_current().on ? "on" : "off");
    std::printf("user tick vector: %s\n", pc_user_tick_vector_restored() ? "restored" : "hooked");
    std::printf("ended: %s at tick %llu\n", reason, static_cast<unsigned long long>(now));
    std::fflush(stdout);
    std::_Exit(output_failed && status == 0 ? output_failed_status : status);
}

[[noreturn]] void usage_error(const std::string& message) {
    std::fprintf(stderr, "zantor-headless: %s\n", message.c_str());
    std::fprintf(stderr,
                 "usage: zantor-headless [--dir DIR] [--time S] [--no-alloc] [--ticks N]\n"
                 "       [--keys FILE] [--screen FILE.png] [--screen-raw FILE] [--trace FILE]\n"
                 "       [--sound FILE] [--font FILE] [--video FILE.mp4] [--video-size WxH]\n"
                 "       [--video-codec NAME] [--video-audio-codec NAME]\n");
    std::exit(2);
}

output_file* open_output(const char* path, output_file& out) {
    if (!output_open(path, out)) usage_error("cannot write " + out.path + ": " + out.error);
    return &out;
}

// Digits only, as in a key script: no sign, no spaces, no more digits than a count can hold.
std::uint64_t parse_count(const std::string& option, const char* text) {
    std::uint64_t v = 0;
    if (!parse_script_number(text, v))
        usage_error(option + " needs a whole number of at most 18 digits, found '" + text + "'");
    return v;
}

std::string read_script(const std::string& path) {
    std::string text;
    if (std::string error; !read_script_file(path, text, error)) usage_error(error);
    return text;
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

}  // namespace

bool headless_load_script(const std::string& text, std::string& error) {
    std::vector<script_line> lines;
    if (!parse_script(text, lines, error, &script_seconds)) return false;
    script_begin(script, lines, now);
    return true;
}

std::uint64_t headless_now() {
    return now;
}
void headless_set_tick_limit(std::uint64_t ticks) {
    tick_limit = ticks;
}

void headless_advance_clock(std::uint64_t ticks) {
    now += ticks;
}

void platform_start(int argc, char** argv) {
    file_out_clean_on_signals();
    std::string dir;
    std::string keys;
    bool time_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const auto value = [&]() -> const char* {
            if (i + 1 >= argc) usage_error(option + " needs a value");
            return argv[++i];
        };
        if (option == "--dir")
            dir = value();
        else if (option == "--time") {
            start_seconds = static_cast<std::int64_t>(parse_count(option, value()));
            time_given = true;
        } else if (option == "--no-alloc")
            pc_alloc_refused = true;
        else if (option == "--ticks")
            tick_limit = parse_count(option, value());
        else if (option == "--keys")
            keys = value();
        else if (option == "--screen")
            screen_png = value();
        else if (option == "--screen-raw")
            screen_raw = value();
        else if (option == "--trace")
            trace_attach(open_output(value(), trace_out));
        else if (option == "--sound")
            sound_log_attach(open_output(value(), sound_out));
        else if (option == "--font")
            read_font(value());
        else if (std::string error; video_option(option)) {
            if (!video_set_option(option, value(), error)) usage_error(error);
        } else
            usage_error("unknown option " + option);
    }
    if (!keys.empty()) {
        std::string error;
        if (!headless_load_script(read_script(keys), error)) usage_error(keys + ": " + error);
        if (script_seconds && !time_given) start_seconds = *script_seconds;
    }
    // The screen is written at the end; a relative name means the folder the runner started in.
    if (char* cwd = getcwd(nullptr, 0)) {
        for (std::string* path : {&screen_png, &screen_raw})
            if (!path->empty() && (*path)[0] != '/') *path = std::string(cwd) + "/" + *path;
        std::free(cwd);
    }
    if (std::string error; !video_begin(error)) usage_error(error);
    if (!dir.empty() && chdir(dir.c_str()) != 0) usage_error("cannot enter " + dir);
    pc_set_start_seconds(start_seconds);
    // Started from the wrong folder the game plays without its picture, and nothing can hit.
    dos_report_unreadable("zantor-headless");
}

std::uint64_t backend_clock_ticks() {
    return now;
}

void backend_poll() {
    script_poll(script, now, keyboard_push);
    if (now >= tick_limit) finish("tick limit", 0);
}

void backend_wait(std::uint64_t tick, bool for_key) {
    const script_wait_result wait = script_wait(script, now, tick, for_key, keyboard_push);
    if (wait.keys_taken) return;
    if (wait.out_of_keys) finish("waiting for a key", 0);
    // The run ends at its tick limit, even where a stall would jump past it.
    const std::uint64_t target = wait.target < tick_limit ? wait.target : tick_limit;
    if (target > now) move_clock(target);
    if (wait.stall) script_take(script, now, keyboard_push);
}

void backend_video_mode_set(std::uint8_t) {}

void backend_speaker_changed(const speaker_state&) {}

std::int64_t backend_time_seconds() {
    return start_seconds + static_cast<std::int64_t>(now * pit_counts_per_tick / pit_input_hz);
}

void backend_exit(int status) {
    finish("quit", status);
}
