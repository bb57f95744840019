#include "instruments/trace.h"

#include <zlib.h>

#include "pc/backend.h"
#include "pc/observer.h"
#include "platform.h"

__attribute__((weak)) void headless_describe_game(std::string& out) {
    out.clear();
}

namespace {

output_file* trace_file = nullptr;

void trace_frame_copied(const std::uint8_t* frame) {
    if (!trace_file->error.empty()) return;  // one failed write loses the rest
    std::string state;
    headless_describe_game(state);
    const auto crc = crc32(0L, frame, mode_13h_bytes);
    output_wrote(
        *trace_file,
        std::fprintf(trace_file->f, "{\"tick\":%llu%s%s,\"frame\":\"%08lx\"}\n",
                     static_cast<unsigned long long>(pc_ticks_delivered()),
                     state.empty() ? "" : ",", state.c_str(), static_cast<unsigned long>(crc)));
}

void trace_ended(std::uint64_t, bool) {
    output_close(*trace_file);
}

const pc_observer* trace_observer() {
    static pc_observer o{};
    o.frame_copied = trace_frame_copied;
    o.ended = trace_ended;
    return &o;
}

}  // namespace

void trace_attach(output_file* file) {
    trace_file = file;
    observer_attach(trace_observer());
}
