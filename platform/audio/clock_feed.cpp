#include "audio/clock_feed.h"

namespace {

// The device's time line may wander this far from the delay before the mapping follows it.
constexpr std::int64_t steady_us = 1000;
// Further apart than this (a stall of the server, a device that settles at start) and the
// writing starts afresh instead.
constexpr std::int64_t jump_us = 50000;

std::int64_t frames_of_ns(const speaker_stream& st, std::int64_t ns) {
    return ns * st.rate / 1000000000;
}

}  // namespace

feed_start feed_anchor(speaker_stream& st, std::int64_t pos, const device_report& r,
                       std::uint64_t now_ns, std::uint64_t delay_ns) {
    std::int64_t queued =
        r.write - r.read - frames_of_ns(st, static_cast<std::int64_t>(now_ns) - r.at_ns);
    std::int64_t skip = 0;
    if (queued < 0) {
        skip = -queued;
        queued = 0;
    }
    const std::int64_t heard_ns =
        static_cast<std::int64_t>(now_ns) + (queued + r.device) * 1000000000 / st.rate;
    const auto stands_for =
        static_cast<std::uint64_t>(heard_ns - static_cast<std::int64_t>(delay_ns));
    st.base = pos * synth_one_sample - (stream_sample_at(st, stands_for) - st.base);
    return feed_start{skip, r.write + skip - pos};
}

feed_check feed_follow(speaker_stream& st, std::int64_t offset, const device_report& r,
                       std::uint64_t now_ns, std::uint64_t delay_ns) {
    const std::int64_t heard =
        r.read - r.device + frames_of_ns(st, static_cast<std::int64_t>(now_ns) - r.at_ns);
    const std::int64_t meant = stream_sample_at(st, now_ns - delay_ns) / synth_one_sample + offset;
    const std::int64_t ahead = heard - meant;
    const std::int64_t steady = frames_of_ns(st, steady_us * 1000);
    const std::int64_t jump = frames_of_ns(st, jump_us * 1000);
    if (ahead < -jump) return feed_check::behind;
    if (ahead > jump) return feed_check::restart;
    if (ahead > steady || ahead < -steady) {
        st.base += ahead * synth_one_sample;
        return feed_check::moved;
    }
    return feed_check::steady;
}
