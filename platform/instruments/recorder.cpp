#include "instruments/recorder.h"

#include <cstdio>
#include <vector>

#include "input/script.h"
#include "instruments/output_file.h"
#include "pc/observer.h"

namespace {

output_file record;
std::string text;
std::uint64_t polled_tick = 0;  // the clock at the latest poll
std::vector<script_key> keys;   // the keys that went in at that poll

// Said once; the game plays on, and the script so far stays in memory.
void record_failed() {
    std::fprintf(stderr, "zantor: cannot write %s: %s; the session is no longer recorded\n",
                 record.path.c_str(), record.error.c_str());
}

void record_line(const std::string& line) {
    text += line + "\n";
    if (!record.f) return;
    if (!output_wrote(record, std::fputs(line.c_str(), record.f)) ||
        !output_wrote(record, std::fputc('\n', record.f))) {
        output_close(record);
        record_failed();
    }
}

void flush_keys() {
    if (keys.empty()) return;
    record_line(script_line_text(script_line{script_when::at_tick, polled_tick, 0, keys, 0}));
    keys.clear();
}

void record_clock_moved(std::uint64_t from, std::uint64_t to) {
    flush_keys();
    if (to > from + 1)
        record_line(script_line_text(script_line{script_when::at_tick, from, to - from, {}, 0}));
    polled_tick = to;
}

void record_key_entered(std::uint8_t ascii, std::uint8_t scan) {
    keys.push_back(script_key{ascii, scan});
}

void record_ended(std::uint64_t, bool) {
    flush_keys();
    if (record.f && !output_close(record)) record_failed();
}

const pc_observer* recorder_observer() {
    static pc_observer o{};
    o.clock_moved = record_clock_moved;
    o.key_entered = record_key_entered;
    o.ended = record_ended;
    return &o;
}

}  // namespace

bool recorder_attach(const char* path, const instrument_context& context, std::string& error) {
    if (path) {
        if (!output_open(path, record)) {
            error = "cannot write " + record.path + ": " + record.error;
            return false;
        }
        // A line at a time: a tick's keys are one line, so a crash loses at most the last tick.
        std::setvbuf(record.f, nullptr, _IOLBF, 0);
    }
    record_line(script_time_text(context.start_seconds));
    observer_attach(recorder_observer());
    return true;
}

bool recorder_written(std::string&) {
    return record.error.empty();
}

const std::string& recorder_text() {
    return text;
}
