#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/proplist.h>
#include <pulse/stream.h>
#include <pulse/timeval.h>
#include <time.h>

#include "audio/clock_feed.h"
#include "audio/direct_feed.h"

namespace {

// Waits for the server at opening and for a timing report when the writing starts afresh.
constexpr std::uint64_t connect_wait_ns = 500000000;
constexpr std::uint64_t report_wait_ns = 50000000;
// A timing report is asked for this often while playing, and this soon after starting afresh,
// to see the start taken where it was meant.
constexpr std::uint64_t report_every_ns = 1000000000;
constexpr std::uint64_t recheck_ns = 100000000;
// More than this to write at once: the program's clock jumped (a pause): start afresh.
constexpr int gap_ms = 250;
// Less than this is left for the next call, so that a program that polls between its waits
// does not write a few frames at every poll.
constexpr int least_ms = 10;
// Frames made and written in one go.
constexpr int chunk_frames = 4096;

pa_mainloop* loop = nullptr;
pa_context* context = nullptr;
pa_stream* out = nullptr;
int rate = 0;
direct_setting chosen{};
bool anchored = false;
std::int64_t pos = 0;        // the next frame to make, on the synthesis' count
std::int64_t offset = 0;     // the stream's frame index minus the synthesis' count
std::int64_t skip = 0;       // frames the next write leaves out, where the queue ran dry
std::uint64_t retry_ns = 0;  // after a failed start, when to try again
bool report_asked = false;
bool report_new = false;
std::uint64_t next_report_ns = 0;
std::int16_t buffer[chunk_frames];
// The synthesis as it stood before the latest write, to make that write again with a change
// that came after it (a key's answer between ticks).
speaker_synth kept;
std::int64_t kept_pos = 0;
std::uint32_t kept_taken = 0;
bool kept_valid = false;

std::uint64_t clock_ns(clockid_t id) {
    timespec t;
    clock_gettime(id, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1000000000u +
           static_cast<std::uint64_t>(t.tv_nsec);
}

std::int64_t frames_of_us(std::int64_t us) {
    return us * rate / 1000000;
}

// Runs the server's events until `done` holds or `wait_ns` has passed.
template <typename Done>
bool run_until(Done done, std::uint64_t wait_ns) {
    const std::uint64_t deadline = clock_ns(CLOCK_MONOTONIC) + wait_ns;
    while (!done()) {
        const std::uint64_t now = clock_ns(CLOCK_MONOTONIC);
        if (now >= deadline) return false;
        if (pa_mainloop_prepare(loop, static_cast<int>((deadline - now) / 1000)) < 0 ||
            pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0)
            return false;
    }
    return true;
}

void report_came(pa_stream*, int success, void*) {
    report_asked = false;
    report_new = success != 0;
}

void ask_report() {
    if (report_asked) return;
    if (pa_operation* op = pa_stream_update_timing_info(out, report_came, nullptr)) {
        pa_operation_unref(op);
        report_asked = true;
    }
}

// The latest timing report, on the monotonic clock and in frames.
bool latest_report(device_report& r) {
    const pa_timing_info* t = pa_stream_get_timing_info(out);
    if (!t || t->read_index_corrupt || t->write_index_corrupt) return false;
    // The report's moment is on the wall clock; the stream's on the monotonic one.
    const std::int64_t wall_minus_mono = static_cast<std::int64_t>(clock_ns(CLOCK_REALTIME)) -
                                         static_cast<std::int64_t>(clock_ns(CLOCK_MONOTONIC));
    r.at_ns = static_cast<std::int64_t>(pa_timeval_load(&t->timestamp)) * 1000 - wall_minus_mono;
    // Without a shared clock the report was made about half way back from the server.
    if (!t->synchronized_clocks) r.at_ns += static_cast<std::int64_t>(t->transport_usec) * 1000;
    r.read = t->read_index / 2;
    r.write = t->write_index / 2;
    // An idle device may have mixed far ahead; what a stream writes now comes in within the
    // delay the device was set to for it.
    pa_usec_t device = t->sink_usec;
    if (t->configured_sink_usec > 0 && t->configured_sink_usec < device)
        device = t->configured_sink_usec;
    r.device = frames_of_us(static_cast<std::int64_t>(device));
    return true;
}

std::uint64_t delay_ns() {
    return static_cast<std::uint64_t>(chosen.delay_ms) * 1000000u;
}

// Starts the writing afresh from a fresh report (clock_feed.h): the writing, a tick ahead of
// the delay, keeps the queue from running dry.
bool anchor(speaker_stream& st, std::uint64_t now_ns) {
    // A report asked for earlier may describe a moment long past (before a pause): it is let
    // in first, and a new one asked for.
    if (report_asked) run_until([] { return !report_asked; }, report_wait_ns);
    report_new = false;
    ask_report();
    device_report r{};
    if (!run_until([] { return report_new; }, report_wait_ns) || !latest_report(r)) {
        retry_ns = now_ns + report_every_ns;
        return false;
    }
    const feed_start start = feed_anchor(st, pos, r, now_ns, delay_ns());
    skip = start.skip;
    offset = start.offset;
    anchored = true;
    kept_valid = false;
    report_new = false;
    next_report_ns = now_ns + recheck_ns;
    return true;
}

// Compares the device's time line in a new report with the mapping's.
void follow_device(speaker_stream& st, std::uint64_t now_ns) {
    report_new = false;
    device_report r{};
    if (!latest_report(r)) return;
    switch (feed_follow(st, offset, r, now_ns, delay_ns())) {
        case feed_check::steady:
        case feed_check::moved:
            break;
        case feed_check::behind:
            // What the device has not played yet is dropped rather than heard late.
            if (pa_operation* op = pa_stream_flush(out, nullptr, nullptr)) pa_operation_unref(op);
            anchored = false;
            break;
        case feed_check::restart:
            anchored = false;
            break;
    }
}

void write_frames(speaker_stream& st, std::int64_t frames) {
    while (frames > 0) {
        const int n = frames < chunk_frames ? static_cast<int>(frames) : chunk_frames;
        stream_render(st, buffer, n);
        pa_stream_write(out, buffer, static_cast<std::size_t>(n) * 2, nullptr, skip * 2,
                        PA_SEEK_RELATIVE);
        skip = 0;
        pos += n;
        frames -= n;
    }
    // The library sends what was written from its event loop: run it now, not at the next tick.
    for (int i = 0; i < 8 && pa_mainloop_iterate(loop, 0, nullptr) > 0; ++i) {
    }
}

void drop_all() {
    if (out) {
        pa_stream_disconnect(out);
        pa_stream_unref(out);
    }
    if (context) {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    if (loop) pa_mainloop_free(loop);
    out = nullptr;
    context = nullptr;
    loop = nullptr;
}

// The default sink's own rate, so that the server mixes without resampling; 0 where it cannot
// be learned.
int sink_rate() {
    struct answer {
        bool done = false;
        int rate = 0;
    } a;
    const auto got_sink = [](pa_context*, const pa_sink_info* info, int eol, void* data) {
        auto* r = static_cast<answer*>(data);
        if (info && eol == 0) r->rate = static_cast<int>(info->sample_spec.rate);
        if (eol != 0) r->done = true;
    };
    pa_operation* op = pa_context_get_sink_info_by_name(context, "@DEFAULT_SINK@", got_sink, &a);
    if (!op) return 0;
    const bool answered = run_until([&] { return a.done; }, report_wait_ns);
    // No later answer may reach the finished call.
    if (!answered) pa_operation_cancel(op);
    pa_operation_unref(op);
    return answered ? a.rate : 0;
}

}  // namespace

bool direct_open(speaker_stream& st, int sample_rate, const direct_setting& setting) {
    rate = sample_rate;
    chosen = setting;
    anchored = false;
    pos = 0;
    offset = 0;
    skip = 0;
    retry_ns = 0;
    kept_valid = false;
    report_asked = false;
    report_new = false;
    loop = pa_mainloop_new();
    if (!loop) return false;
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "ZANTOR");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "zantor");
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "game");
    context = pa_context_new_with_proplist(pa_mainloop_get_api(loop), "ZANTOR", props);
    bool ok = context && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
    const auto settled = [] {
        const pa_context_state_t s = pa_context_get_state(context);
        return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
    };
    ok = ok && run_until(settled, connect_wait_ns) &&
         pa_context_get_state(context) == PA_CONTEXT_READY;
    pa_sample_spec format{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(rate), 1};
    if (ok) {
        const int own = sink_rate();
        if (own >= 8000 && own <= 192000) rate = own;
        format.rate = static_cast<std::uint32_t>(rate);
        out = pa_stream_new_with_proplist(context, "ZANTOR", &format, nullptr, props);
    }
    pa_proplist_free(props);
    if (!ok || !out) {
        drop_all();
        return false;
    }
    // The server mixes `sink_ms` ahead of the ear; with latency adjusting on it keeps half of
    // the target length less two requests for that, so the target length is twice both. Writes
    // come by the clock, not by request, so a request may be as long as a tick. Nothing is
    // held back for prebuffering: the stream plays from the first frame and, should it run
    // dry, keeps its time line, so what is written late is what is lost.
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.minreq = static_cast<std::uint32_t>(pa_usec_to_bytes(55000, &format));
    attr.tlength = 2 * (static_cast<std::uint32_t>(pa_usec_to_bytes(
                            static_cast<pa_usec_t>(chosen.sink_ms) * 1000, &format)) +
                        attr.minreq);
    attr.prebuf = 0;
    attr.fragsize = static_cast<std::uint32_t>(-1);
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY);
    ok = pa_stream_connect_playback(out, nullptr, &attr, flags, nullptr, nullptr) >= 0 &&
         run_until(
             [] {
                 const pa_stream_state_t s = pa_stream_get_state(out);
                 return s == PA_STREAM_READY || !PA_STREAM_IS_GOOD(s);
             },
             connect_wait_ns) &&
         pa_stream_get_state(out) == PA_STREAM_READY;
    if (!ok) {
        drop_all();
        return false;
    }
    stream_start(st, rate);
    return true;
}

const char* direct_output() {
    return "pulseaudio";
}

void direct_write(speaker_stream& st, std::uint64_t until_ns, std::uint64_t now_ns) {
    if (!out) return;
    pa_mainloop_iterate(loop, 0, nullptr);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(out))) {
        drop_all();
        return;
    }
    if (report_new) follow_device(st, now_ns);
    if (!anchored && (now_ns < retry_ns || !anchor(st, now_ns))) return;
    std::int64_t frames = stream_sample_at(st, until_ns) / synth_one_sample - pos;
    if (frames > frames_of_us(gap_ms * 1000)) {
        anchored = false;
        if (!anchor(st, now_ns)) return;
        frames = stream_sample_at(st, until_ns) / synth_one_sample - pos;
    }
    if (frames >= frames_of_us(least_ms * 1000)) {
        kept = st.synth;
        kept_pos = pos;
        kept_taken = st.taken.load(std::memory_order_relaxed);
        kept_valid = true;
        write_frames(st, frames);
    }
    if (now_ns >= next_report_ns) {
        ask_report();
        next_report_ns = now_ns + report_every_ns;
    }
}

void direct_changed(speaker_stream& st, std::uint64_t at_ns) {
    // A change at the tick written up to lands on its first frame, give or take the rounding.
    if (!out || !anchored || !kept_valid ||
        stream_sample_at(st, at_ns) / synth_one_sample >= pos - 2)
        return;
    // Written already as if nothing changed: the server takes the write again over the part
    // of it not yet played.
    const std::int64_t frames = pos - kept_pos;
    st.synth = kept;
    st.taken.store(kept_taken, std::memory_order_relaxed);
    pos = kept_pos;
    skip -= frames;
    write_frames(st, frames);
}

void direct_close(speaker_stream& st, std::uint64_t now_ns, std::uint64_t deadline_ns) {
    if (!out) return;
    // The last change (the silence at the end) and the steps' tails after it.
    const std::uint64_t tail_ns =
        static_cast<std::uint64_t>(synth_taps) * 1000000000u / static_cast<std::uint64_t>(rate);
    direct_write(st, now_ns + tail_ns, now_ns);
    kept_valid = false;
    if (out) {
        bool drained = false;
        if (pa_operation* op = pa_stream_drain(
                out, [](pa_stream*, int, void* done) { *static_cast<bool*>(done) = true; },
                &drained)) {
            pa_operation_unref(op);
            const std::uint64_t now = clock_ns(CLOCK_MONOTONIC);
            if (deadline_ns > now) run_until([&] { return drained; }, deadline_ns - now);
        }
    }
    drop_all();
}
