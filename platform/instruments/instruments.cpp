/*
 * Holds the table of instruments and the code that names, attaches, checks and documents its rows.
 * instrument_attach runs a row's own attach function and, when that succeeds, keeps a pointer to
 * the row. After the run instruments_written goes through the kept rows and asks whether their
 * files are whole. instrument_variable and instruments_markdown work from the rows' text and
 * flags, so they need nothing attached.
 */
#include "instruments/instruments.h"

#include <cstdio>

#include "instruments/recorder.h"
#include "instruments/sound_log.h"
#include "instruments/step_log.h"
#include "instruments/trace.h"
#include "instruments/video_out.h"

// The values fill struct instrument by position, so a new field there has to be placed here in the
// same order in each row. The order of the rows is also their order in the Markdown table.
const instrument instruments[] = {
    {"trace", "a JSON line a present: the tick, the game, the CRC",
     "one JSON object a line for every present: "
     "`{\"tick\":T,\"lives\":L,\"score\":S,\"next_life_score\":N,\"player_x\":X,"
     "\"multiplier\":M,\"enemies\":[[x,y,size,active],...],\"frame\":\"CRC-32 of the frame "
     "memory\"}` (without a back buffer present copies nothing, so nothing is traced)",
     "-trace.jsonl", on_runner | on_window | on_page, false, trace_attach, trace_written},
    {"sound", "a JSON line a speaker write: tick, gate, divisor",
     "one JSON object a line for every write to port 61h and every complete count loaded on "
     "port 42h: `{\"tick\":T,\"on\":true,\"divisor\":D}`",
     "-sound.jsonl", on_runner | on_window | on_page, false, sound_log_attach, sound_log_written},
    {"step-log", "a line for each step, key, sound, pause and picture",
     "a line for each block copy to the frame memory (`copy NS TICK BIOS`), each key that went "
     "into the keyboard buffer (`key NS TICK BIOS`), each write to the speaker that may sound "
     "(`sound NS TICK BIOS ON DIVISOR`, NS the moment it belongs to), each pause and resume "
     "(`pause NS TICK BIOS`, `resume NS TICK BIOS`) and each picture sent to the display "
     "(`show NS`), with nanoseconds since start on the machine's clock (paused time left "
     "out), the ticks elapsed and the BIOS tick count, and first `start NS`, the monotonic "
     "clock at start, and in the window `video cpu` or `video gpu`, how its picture is scaled, "
     "and `audio NAME`, what its sound goes into (`pulseaudio` or `wasapi`, written by the game "
     "itself; `sdl`, through SDL's audio; `none`)",
     "-steps.txt", on_window | on_page, false, step_log_attach, step_log_written},
    {"record", "the session as a key script the runner replays",
     "the session as a key script for the runner, a line at a time: first `time S`, the clock "
     "at start, then each key at the tick the game could first read it, and a `stall` where "
     "the clock jumped; keys go in at the start of a tick while recording",
     ".keys", on_window | on_page, true, recorder_attach, recorder_written},
    {"video", "the run as a video with its sound",
     "the run as a video with its sound (the README's Videos); frame T is the screen as tick T "
     "ends, what `--ticks T+1 --screen` shows. `--video-size WxH` (default 960x720), "
     "`--video-codec NAME`, `--video-audio-codec NAME`",
     ".mp4", on_runner, false, video_attach, video_written},
};
// Worked out here because the header declares the array without a length, so sizeof cannot be
// applied to it elsewhere.
const std::size_t instrument_count = sizeof instruments / sizeof instruments[0];

namespace {

// One slot for each row of the table. Only addresses are kept, so an attached row has to live
// until instruments_written has run, as the rows of the table do.
const instrument* attached[sizeof instruments / sizeof instruments[0]];
std::size_t attached_count = 0;

}  // namespace

std::string instrument_variable(const instrument& row) {
    std::string name = "ZANTOR_";
    // Only a to z are raised, by arithmetic and so whatever the locale: "step-log" gives
    // ZANTOR_STEP_LOG.
    for (const char* c = row.name; *c; ++c)
        name += *c == '-' ? '_' : static_cast<char>(*c >= 'a' && *c <= 'z' ? *c - 'a' + 'A' : *c);
    return name;
}

bool instrument_attach(const instrument& row, const char* path, const instrument_context& context,
                       std::string& error) {
    // A row that fails to attach is not kept, so instruments_written will not ask about it; its
    // reason goes back to the caller in `error`.
    if (!row.attach(path, context, error)) return false;
    if (attached_count < instrument_count) attached[attached_count++] = &row;
    return true;
}

bool instruments_written(const char* program) {
    bool whole = true;
    // The loop goes on after a failure, so one bad file does not hide another. An empty error
    // prints nothing but still makes the result false: the recorder, for one, has already told of
    // its failure by then.
    for (std::size_t i = 0; i < attached_count; ++i) {
        std::string error;
        if (attached[i]->written(error)) continue;
        if (!error.empty()) std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        whole = false;
    }
    return whole;
}

std::string instruments_markdown() {
    std::string out =
        "| Instrument | Runner | Window | Page | What it writes |\n"
        "| --- | --- | --- | --- | --- |\n";
    for (std::size_t i = 0; i < instrument_count; ++i) {
        const instrument& row = instruments[i];
        // Gives one cell with the bar that closes it, so the cells can simply be joined. For
        // "video", whose only flag is on_runner, the three calls give `--video FILE`, no and no.
        const auto where = [&](unsigned backend, const std::string& how) {
            return (row.backends & backend ? how : std::string("no")) + " | ";
        };
        // The cells have to follow the order of the heading above: name, runner, window, page,
        // details.
        out += std::string("| ") + row.name + " | " +
               where(on_runner, std::string("`--") + row.name + " FILE`") +
               where(on_window, "`" + instrument_variable(row) + "=FILE`") +
               where(on_page,
                     std::string("`?") + row.name + "=1`, `zantor-DATE-TIME" + row.suffix + "`") +
               row.details + " |\n";
    }
    return out;
}
