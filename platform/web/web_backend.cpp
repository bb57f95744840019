// The page backend: the frame memory on a canvas at the 4:3 shape of a monitor of the time,
// the page's clock, the keyboard and gamepads, and the speaker through the page's audio.
//
// The game's control flow stays blocking: a wait hands the browser back its thread (the build
// uses Asyncify) and carries on at the tick's deadline, or at once when a key arrives. The page
// itself (platform/web/page.js) keeps the clock, the keys, the pause and the audio context; the
// functions below ask it for them.
//
// Settings read from the page's address (the game has none), each explained once in the
// README: ?time=S (the clock at start, as the runner's --time S) and ?NAME=1 for each
// instrument of the table (instruments/instruments.h), whose file the page offers for download.
// A key script the page is given (replay.js: a file, ?replay=URL or #game=) is played as the
// window's --replay plays one.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "audio/speaker_stream.h"
#include "input/key_hold.h"
#include "input/pad_keys.h"
#include "input/pc_keys.h"
#include "input/replay.h"
#include "input/script.h"
#include "input/script_play.h"
#include "instruments/instruments.h"
#include "pc/backend.h"
#include "pc/keyboard.h"
#include "pc/observer.h"
#include "pc/tick_clock.h"
#include "platform.h"
#include "video/notice.h"
#include "video/pixels.h"
#include "video/scaler.h"

// ---- What the page offers (page.js keeps the state behind these) ----------------------------

// Milliseconds the machine has run: time while it was paused does not count.
EM_JS(double, web_elapsed_ms, (), { return zantor.elapsed(); });
EM_JS(int, web_paused, (), { return zantor.paused() ? 1 : 0; });
// The name of the next key (input/pc_keys.h) into `name`, which has room for `size` bytes;
// 0 when none is waiting.
EM_JS(int, web_take_key, (char* name, int size), {
    const key = zantor.takeKey();
    if (!key || key.length >= size) return 0;
    for (let i = 0; i < key.length; ++i) HEAPU8[name + i] = key.charCodeAt(i);
    HEAPU8[name + key.length] = 0;
    return 1;
});
EM_JS(int, web_keys_waiting, (), { return zantor.keys.length > 0 ? 1 : 0; });
// The canvas's size in device pixels when it changed since the last call, else 0.
EM_JS(int, web_canvas_resized, (int* w, int* h), {
    if (!zantor.resized) return 0;
    zantor.resized = false;
    HEAP32[w >> 2] = zantor.canvasWidth;
    HEAP32[h >> 2] = zantor.canvasHeight;
    return 1;
});
// The message to show beside the fullscreen picture into `text` (room for `size` bytes), ""
// for none.
EM_JS(void, web_notice, (char* text, int size), {
    const notice = zantor.notice();
    const n = notice.length < size ? notice.length : 0;
    for (let i = 0; i < n; ++i) HEAPU8[text + i] = notice.charCodeAt(i);
    HEAPU8[text + n] = 0;
});
EM_JS(void, web_present, (const std::uint32_t* pixels, int w, int h, int x, int y, int rw, int rh),
      { zantor.present(pixels, w, h, x, y, rw, rh); });
// Sleeps until the machine's clock reaches `until_ms`, or until woken by a key, a resize or a
// change of pause; a negative time sleeps until woken.
EM_ASYNC_JS(void, web_sleep, (double until_ms), { await zantor.sleep(until_ms); });
// Before each sleep the sound is given what it plays until the game next wakes.
EM_JS(void, web_feed_sound, (), { zantor.feedSound(); });
EM_ASYNC_JS(void, web_end, (int status), { await zantor.end(status); });
EM_JS(void, web_started, (), { zantor.started(); });
EM_JS(void, web_frame_copied, (double tick), { zantor.frameCopied(tick); });
// The first gamepad's buttons as bits in pad_button order, and its left stick; -1 with none.
EM_JS(int, web_pad, (int* x, int* y), { return zantor.pad(x, y); });
EM_JS(void, web_toggle_pause, (), { zantor.togglePause(); });
// Whether the program waits for a key: the page looks for gamepads only then (and paused).
EM_JS(void, web_waiting_for_key, (int waiting), { zantor.waitingForKey(!!waiting); });
// The touch controls' direction pad repeats at the controller's pace.
EM_JS(void, web_set_repeat_pace, (double delay_ms, double period_ms),
      { zantor.setRepeatPace(delay_ms, period_ms); });
EM_JS(double, web_wall_seconds, (), { return Date.now() / 1000; });
EM_JS(double, web_fixed_time, (), { return zantor.fixedTime(); });
// The page's address asks for the instrument `name` (?NAME=1).
EM_JS(int, web_instrument_wanted, (const char* name), {
    let text = "";
    for (let i = name; HEAPU8[i]; ++i) text += String.fromCharCode(HEAPU8[i]);
    return zantor.wanted(text) ? 1 : 0;
});
// performance.now() at the machine clock's zero, in milliseconds.
EM_JS(double, web_start_ms, (), { return zantor.startMs; });
// The key script to replay, once the page has it: its length in bytes, or -1 for none; then
// its bytes into `at`.
EM_ASYNC_JS(int, web_replay_wait, (), { return await zantor.replayLoaded(); });
EM_JS(void, web_replay_copy, (char* at), { zantor.replayCopy(at); });
EM_JS(void, web_replay_started, (int ok, const char* error),
      { zantor.replayStarted(!!ok, error); });
EM_JS(double, web_local_day_ms, (), {
    const d = new Date();
    return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1000 +
           d.getMilliseconds();
});

namespace {

constexpr int screen_bytes = frame_w * frame_h;
// With a gamepad the page is asked for it this often, as the Gamepad API gives no events.
constexpr double pad_poll_ms = 16;

frame_scaler scaler;
std::uint32_t colour_of[256];  // palette index to RGBA as the canvas stores it
std::uint32_t dimmed_of[256];
std::vector<std::uint32_t> pixels;
int canvas_w = 0;
int canvas_h = 0;
picture_rect picture{0, 0, 0, 0};
std::uint8_t shown[screen_bytes];
bool redraw_all = true;
bool shown_dimmed = false;

std::int64_t start_seconds = 0;
bool fixed_time = false;

speaker_stream stream;
bool audio_open = false;
// The speaker as the program last set it: the sound opens only at the player's first gesture,
// and starts from the note already sounding.
speaker_state last_speaker{};
bool speaker_set = false;
std::int16_t audio_out[synth_block];

// The instruments attached, each writing into a file of the page's memory, offered for
// download by the page.
struct page_output {
    const instrument* row;
    std::string path;
};
std::vector<page_output> outputs;
std::string output_text;  // the last file read for the page

// A key script from the page: written here by the page, then parsed.
std::string script_text;
std::string script_error;

bool pad_present = false;
int pad_buttons = 0;
std::int16_t pad_x = 0;
std::int16_t pad_y = 0;

std::uint64_t elapsed_ns() {
    return static_cast<std::uint64_t>(web_elapsed_ms() * 1e6);
}

std::uint32_t rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return 0xFF000000u | static_cast<std::uint32_t>(b) << 16 | static_cast<std::uint32_t>(g) << 8 |
           r;
}

// RGBA as the canvas stores it, in a little-endian word.
constexpr pixel_layout canvas_layout{0, 8, 16, 0xFF000000u};

void make_colours() {
    palette_pixels(colour_of, canvas_layout, false);
    palette_pixels(dimmed_of, canvas_layout, true);
}

void layout(int w, int h) {
    canvas_w = w > 0 ? w : 0;
    canvas_h = h > 0 ? h : 0;
    pixels.assign(static_cast<std::size_t>(canvas_w) * static_cast<std::size_t>(canvas_h),
                  rgba(0, 0, 0));
    picture = fit_picture(canvas_w, canvas_h);
    scaler_layout(scaler, picture.w, picture.h);
    redraw_all = true;
}

// The canvas pixels drawn since they were last sent, as one rectangle: the browser handles one
// large update more cheaply than many small ones.
int sent_x0, sent_y0, sent_x1, sent_y1;

// Counts canvas pixels [rx, rx + rw) x [ry, ry + rh) among those to send.
void to_send(int rx, int ry, int rw, int rh) {
    if (rw <= 0 || rh <= 0) return;
    if (sent_x1 <= sent_x0) {
        sent_x0 = rx;
        sent_y0 = ry;
        sent_x1 = rx + rw;
        sent_y1 = ry + rh;
        return;
    }
    if (rx < sent_x0) sent_x0 = rx;
    if (ry < sent_y0) sent_y0 = ry;
    if (rx + rw > sent_x1) sent_x1 = rx + rw;
    if (ry + rh > sent_y1) sent_y1 = ry + rh;
}

// Draws frame pixels [x0, x1) x [y0, y1) on the canvas's pixels.
void draw(const std::uint32_t (&colours)[256], int x0, int y0, int x1, int y1) {
    std::uint32_t* origin = pixels.data() + picture.y * canvas_w + picture.x;
    const picture_rect r = scaler_draw(scaler, shown, colours, origin, canvas_w, x0, y0, x1, y1);
    to_send(picture.x + r.x, picture.y + r.y, r.w, r.h);
}

// The fullscreen message as last drawn: a change clears the bars and draws all again.
char notice[32];

bool notice_changed() {
    char now[sizeof notice];
    web_notice(now, sizeof now);
    if (std::strcmp(now, notice) == 0) return false;
    std::memcpy(notice, now, sizeof notice);
    std::fill(pixels.begin(), pixels.end(), rgba(0, 0, 0));
    to_send(0, 0, canvas_w, canvas_h);
    return true;
}

void draw_notice() {
    if (!notice[0]) return;
    const notice_place place =
        notice_layout(canvas_w, canvas_h, picture, static_cast<int>(std::strlen(notice)));
    notice_draw(pixels.data(), canvas_w, place, notice, rgba(255, 255, 255), rgba(0, 0, 0));
    to_send(place.box.x, place.box.y, place.box.w, place.box.h);
}

void send() {
    if (sent_x1 > sent_x0 && sent_y1 > sent_y0) {
        web_present(pixels.data(), canvas_w, canvas_h, sent_x0, sent_y0, sent_x1 - sent_x0,
                    sent_y1 - sent_y0);
        observe_picture_shown();
    }
    sent_x0 = sent_y0 = sent_x1 = sent_y1 = 0;
}

// Brings the canvas up to date with the frame memory (blank outside the graphics mode), dimmed
// while the machine is paused. Only the changed regions are drawn (a step moves a few
// sprites), and sent to the canvas together.
void refresh_picture() {
    static const std::uint8_t blank[screen_bytes] = {};
    int w = 0;
    int h = 0;
    if (web_canvas_resized(&w, &h)) layout(w, h);
    const std::uint8_t* frame = pc_video_mode() == video_mode_13h ? bios_frame_memory() : blank;
    const bool dimmed = web_paused() != 0;
    const bool new_notice = notice_changed();
    if (dimmed != shown_dimmed || new_notice) redraw_all = true;
    const auto& colours = dimmed ? dimmed_of : colour_of;
    static change_region regions[change_tiles];
    const int count = redraw_all ? -1 : changed_regions(shown, frame, regions);
    std::memcpy(shown, frame, screen_bytes);
    shown_dimmed = dimmed;
    redraw_all = false;
    if (picture.w > 0 && picture.h > 0) {
        if (count < 0) draw(colours, 0, 0, frame_w, frame_h);
        for (int i = 0; i < count; ++i)
            draw(colours, regions[i].x0, regions[i].y0, regions[i].x1, regions[i].y1);
        draw_notice();
    }
    send();
}

void push_key(std::uint8_t ascii, std::uint8_t scan) {
    key_hold_enter(ascii, scan, backend_clock_ticks());
}

void take_keys() {
    char name[16];
    pc_key key;
    // A replay's keys are the script's until it has no more: the player's go nowhere.
    while (web_take_key(name, sizeof name))
        if (!replay_active() && pc_key_named(name, key)) push_key(key.ascii, key.scan);
}

// Tells the shared controller code what changed on the first gamepad since the last look.
void take_pad(bool paused) {
    int x = 0;
    int y = 0;
    const int buttons = web_pad(&x, &y);
    pad_present = buttons >= 0;
    const int now_buttons = buttons >= 0 ? buttons : 0;
    const std::uint64_t now = elapsed_ns();
    const int changed = now_buttons ^ pad_buttons;
    pad_buttons = now_buttons;
    const int guide = 1 << static_cast<int>(pad_button::guide);
    if (paused) {
        // Nothing reaches the game while paused; Guide still resumes.
        if (changed & now_buttons & guide) web_toggle_pause();
        return;
    }
    for (int b = 0; b <= static_cast<int>(pad_button::guide); ++b) {
        const int bit = 1 << b;
        if (!(changed & bit)) continue;
        const auto button = static_cast<pad_button>(b);
        if (now_buttons & bit) {
            if (pad_press(button, now)) web_toggle_pause();
        } else {
            pad_release(button, now);
        }
    }
    const auto sx = static_cast<std::int16_t>(x);
    const auto sy = static_cast<std::int16_t>(y);
    if (sx != pad_x || sy != pad_y) pad_stick(sx, sy, now);
    pad_x = sx;
    pad_y = sy;
    pad_repeat(now);
}

// While the machine is paused nothing runs: no tick is counted, no step is taken, no key
// reaches the game. The picture shows dimmed until it resumes.
void hold_while_paused() {
    if (!web_paused()) return;
    observe_paused(true);
    pad_reset();
    while (web_paused()) {
        refresh_picture();
        web_sleep(pad_present ? web_elapsed_ms() + pad_poll_ms : -1);
        take_pad(true);
    }
    // Whatever the pad holds now counts from here, not from before the pause.
    take_pad(true);
    observe_paused(false);
    refresh_picture();
}

// The page hears of each step the game shows, for its tests.
void page_frame_copied(const std::uint8_t*) {
    web_frame_copied(static_cast<double>(backend_clock_ticks()));
}

const pc_observer* page_observer() {
    static pc_observer o{};
    o.frame_copied = page_frame_copied;
    return &o;
}

}  // namespace

// The page's audio asks for `frames` samples, `now_ms` on the machine's clock.
extern "C" EMSCRIPTEN_KEEPALIVE const std::int16_t* web_audio_fill(int frames, double now_ms) {
    if (!audio_open) return nullptr;
    if (frames > synth_block) frames = synth_block;
    stream_fill(stream, audio_out, frames, static_cast<std::uint64_t>(now_ms * 1e6));
    return audio_out;
}

extern "C" EMSCRIPTEN_KEEPALIVE void web_audio_start(int sample_rate) {
    stream_start(stream, sample_rate);
    audio_open = true;
    const std::uint64_t now = elapsed_ns();
    if (speaker_set) stream_push(stream, last_speaker, now, now);
}

// For the page's screenshots and tests: the frame memory as the game left it.
extern "C" EMSCRIPTEN_KEEPALIVE const std::uint8_t* web_frame_memory() {
    return bios_frame_memory();
}

// The page's download name for the `i`th file the instruments write (zantor-DATE-TIME and
// this), or null past the last.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_output_suffix(int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= outputs.size()) return nullptr;
    return outputs[static_cast<std::size_t>(i)].row->suffix;
}

// The `i`th file as written so far, or null when it cannot be read.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_output_text(int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= outputs.size()) return nullptr;
    std::fflush(nullptr);
    std::FILE* f = std::fopen(outputs[static_cast<std::size_t>(i)].path.c_str(), "rb");
    if (!f) return nullptr;
    output_text.clear();
    char block[4096];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;)
        output_text.append(block, n);
    std::fclose(f);
    return output_text.c_str();
}

// Room for a key script of `size` bytes, which the page writes there.
extern "C" EMSCRIPTEN_KEEPALIVE char* web_script_buffer(int size) {
    script_text.assign(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    return script_text.data();
}

// Whether the script written is one: null, or why not (the line at fault).
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_script_check() {
    std::vector<script_line> lines;
    if (parse_script(script_text, lines, script_error)) return nullptr;
    return script_error.c_str();
}

// For the page's screenshots and tests: the default palette as the canvas shows it, 256
// RGBA words.
extern "C" EMSCRIPTEN_KEEPALIVE const std::uint32_t* web_palette() {
    return colour_of;
}

void platform_start(int, char**) {
    make_colours();
    observer_attach(page_observer());
    // A controller's keys take the keyboard's way, so a recording has them too.
    pad_set_key_sink(push_key);
    double fixed = web_fixed_time();
    // A replay counts the clock where the runner does for the same script.
    if (const int size = web_replay_wait(); size >= 0) {
        script_text.assign(static_cast<std::size_t>(size), '\0');
        web_replay_copy(script_text.data());
        std::optional<std::int64_t> seconds;
        const bool ok = replay_open_text(script_text, "the recording", script_error, seconds);
        if (ok) fixed = static_cast<double>(seconds.value_or(script_default_start_seconds));
        web_replay_started(ok ? 1 : 0, script_error.c_str());
    }
    const instrument_context context{elapsed_ns, static_cast<std::uint64_t>(web_start_ms() * 1e6),
                                     fixed >= 0 ? static_cast<std::int64_t>(fixed)
                                                : static_cast<std::int64_t>(web_wall_seconds())};
    for (std::size_t i = 0; i < instrument_count; ++i) {
        const instrument& row = instruments[i];
        if (!(row.backends & on_page) || !web_instrument_wanted(row.name)) continue;
        const std::string path = std::string("/tmp/") + row.name;
        if (std::string error; !instrument_attach(row, path.c_str(), context, error)) {
            std::fprintf(stderr, "zantor: %s\n", error.c_str());
            continue;
        }
        outputs.push_back(page_output{&row, path});
        // A recorded session counts the clock from the midnight of its start time, as the
        // runner replaying it with that --time does.
        if (row.records_keys) {
            fixed = static_cast<double>(context.start_seconds);
            key_hold_start();
        }
    }
    // The BIOS counts ticks from the midnight of the PC's clock: local midnight for the real
    // clock, and for a fixed time the midnight the headless runner counts from.
    if (fixed >= 0) {
        fixed_time = true;
        start_seconds = static_cast<std::int64_t>(fixed);
        pc_set_start_seconds(start_seconds);
    } else {
        start_seconds = static_cast<std::int64_t>(web_wall_seconds());
        pc_set_start_time_of_day(static_cast<std::uint64_t>(web_local_day_ms() * 1e6));
    }
    web_set_repeat_pace(static_cast<double>(pad_repeat_delay_ns) / 1e6,
                        static_cast<double>(pad_repeat_period_ns) / 1e6);
    web_started();
}

std::uint64_t backend_clock_ticks() {
    return replay_active() ? replay_ticks() : ticks_at(elapsed_ns());
}

void backend_poll() {
    hold_while_paused();
    replay_poll(keyboard_push);
    const std::uint64_t now = backend_clock_ticks();
    observe_clock_read(now);
    key_hold_poll(now);
    take_keys();
    take_pad(false);
    refresh_picture();
}

void backend_wait(std::uint64_t tick, bool for_key) {
    static bool told_for_key = false;
    if (for_key != told_for_key) web_waiting_for_key(for_key ? 1 : 0);
    told_for_key = for_key;
    std::uint64_t deadline = ns_of_tick(tick);
    if (replay_active()) {
        // The script's clock moves tick by tick, each reached only once the page's has.
        if (replay_wait(tick, for_key, keyboard_push, deadline)) return;
        if (elapsed_ns() < deadline && !web_paused()) {
            web_feed_sound();
            web_sleep(static_cast<double>(deadline) / 1e6);
        }
        replay_reached(elapsed_ns(), keyboard_push);
        return;
    }
    if (elapsed_ns() >= deadline || web_keys_waiting() || web_paused()) return;
    double until = static_cast<double>(deadline) / 1e6;
    if (pad_present) {
        const std::uint64_t repeat = pad_repeat(elapsed_ns());
        const double soonest = web_elapsed_ms() + pad_poll_ms;
        if (soonest < until) until = soonest;
        if (repeat != UINT64_MAX && static_cast<double>(repeat) / 1e6 < until)
            until = static_cast<double>(repeat) / 1e6;
    }
    web_feed_sound();
    web_sleep(until);
}

void backend_video_mode_set(std::uint8_t) {
    redraw_all = true;
}

void backend_speaker_changed(const speaker_state& state) {
    last_speaker = state;
    speaker_set = true;
    if (!audio_open) return;
    // A tick handler's writes belong to the moment of its tick, however late the program got
    // round to running it.
    const std::uint64_t now = elapsed_ns();
    const std::uint64_t at = pc_in_tick_handler() ? ns_of_tick(pc_ticks_delivered()) : now;
    stream_push(stream, state, at < now ? at : now, now);
}

std::int64_t backend_time_seconds() {
    if (fixed_time) return start_seconds + static_cast<std::int64_t>(elapsed_ns() / ns_per_s);
    return static_cast<std::int64_t>(web_wall_seconds());
}

void backend_exit(int status) {
    refresh_picture();
    observe_ended(backend_clock_ticks(), true);
    instruments_written("zantor");
    // The page says the game has ended and offers another; the program never runs again.
    for (;;) web_end(status);
}
