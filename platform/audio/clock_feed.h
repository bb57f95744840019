// A speaker stream written by the clock rather than at a device's request: where its frames go
// on a device's time line, from what the sound server reports of it. Pure arithmetic on the
// stream's mapping; the window's PulseAudio feed does the talking to the server.
//
// The server's read position moves on with the device's time whether or not anything is
// queued, and drops what is written behind it; a frame written at the end of the queue is
// heard once the frames before it and the device's own delay have passed. A change is to be
// heard a fixed delay after its moment.
#pragma once

#include <cstdint>

#include "audio/speaker_stream.h"

// What the server says of the stream at one moment, in frames of the stream.
struct device_report {
    std::int64_t at_ns;   // the moment it describes, on the stream's consumer clock
    std::int64_t read;    // the next frame the server hands the device
    std::int64_t write;   // the first frame not yet written
    std::int64_t device;  // how long the device takes to play what it is handed
};

// Where the writing starts afresh: frames to leave out before the next one written (the
// queue ran dry: they would be dropped), and the stream frame of synthesis frame 0.
struct feed_start {
    std::int64_t skip;
    std::int64_t offset;
};

// Moves the mapping so that synthesis frame `pos`, the next to be made, stands for the
// moment at which it must be made for the delay to hold; `now_ns` is the present.
feed_start feed_anchor(speaker_stream& st, std::int64_t pos, const device_report& r,
                       std::uint64_t now_ns, std::uint64_t delay_ns);

enum class feed_check {
    steady,   // the device plays where the mapping means it to, within a millisecond
    moved,    // it had drifted; the mapping now follows it (changes land that much later
              // or earlier, the frames between holding the note that sounds)
    restart,  // it is far ahead (the stream ran dry): start afresh
    behind,   // it is far behind (a stall): drop what it has not played and start afresh
};

// Compares a new report with the mapping (`offset` as feed_anchor gave it) and follows small
// drifts.
feed_check feed_follow(speaker_stream& st, std::int64_t offset, const device_report& r,
                       std::uint64_t now_ns, std::uint64_t delay_ns);
