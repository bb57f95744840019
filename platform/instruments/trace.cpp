/*
 * Adds one JSON line to a file for each frame copy the PC's observer announces, and closes the
 * file when the program ends. trace_attach opens the file before attaching the observer, so no
 * callback runs without it. An error kept in trace_file stops later lines and is what
 * trace_written reports.
 */
#include "instruments/trace.h"

#include <cstdint>

#include "instruments/frame_crc.h"
#include "instruments/output_file.h"
#include "pc/backend.h"
#include "pc/observer.h"
#include "platform.h"

// Weak, so another definition linked in replaces it; the empty text also drops the comma below.
__attribute__((weak)) void trace_describe_game(std::string& out) {
    out.clear();
}

namespace {

output_file trace_file;

void trace_frame_copied(const std::uint8_t* frame) {
    if (!trace_file.error.empty()) return;  // one failed write loses the rest
    std::string state;
    trace_describe_game(state);
    // The state goes in unescaped and brings no outer commas: "lives":3 at tick 7 gives
    // {"tick":7,"lives":3,"frame":...}.
    output_wrote(trace_file,
                 std::fprintf(trace_file.f, "{\"tick\":%llu%s%s,\"frame\":\"%08lx\"}\n",
                              static_cast<unsigned long long>(pc_ticks_delivered()),
                              state.empty() ? "" : ",", state.c_str(),
                              static_cast<unsigned long>(frame_crc(frame, mode_13h_bytes))));
}

void trace_ended(std::uint64_t, bool) {
    output_close(trace_file);
}

const pc_observer* trace_observer() {
    static pc_observer o{};
    o.frame_copied = trace_frame_copied;
    o.ended = trace_ended;
    return &o;
}

}  // namespace

bool trace_attach(const char* path, const instrument_context&, std::string& error) {
    if (!output_open(path, trace_file)) {
        error = "cannot write " + trace_file.path + ": " + trace_file.error;
        return false;
    }
    observer_attach(trace_observer());
    return true;
}

bool trace_written(std::string& error) {
    if (trace_file.error.empty()) return true;
    error = "cannot write " + trace_file.path + ": " + trace_file.error;
    return false;
}
