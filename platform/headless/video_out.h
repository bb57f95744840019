// The runner's run as a video: the screen at 4:3, scaled as the window scales it, one frame a
// tick (1193182 / 65536 frames a second), with the speaker as its sound track, made by the
// window's own synthesis and placed to the sample. Written through FFmpeg's libraries, in the
// container the file's name asks for (H.264 and AAC in .mp4).
#pragma once

#include <cstdint>
#include <string>

#include "pc/speaker_ports.h"

// True for the options that belong here: --video FILE, --video-size WxH, --video-codec NAME,
// --video-audio-codec NAME.
bool video_option(const std::string& option);

// Takes one of those options and its value; false, saying why in `error`, for a bad value.
bool video_set_option(const std::string& option, const char* value, std::string& error);

// Opens the video file, if one was asked for; false, saying why in `error`, when it cannot be.
bool video_begin(std::string& error);

// The clock moves from tick `from` to tick `to`: the screen as it stands ends ticks
// [from, to), one frame each.
void video_clock(std::uint64_t from, std::uint64_t to);

// The speaker does `state` from the start of `tick` on.
void video_speaker(std::uint64_t tick, const speaker_state& state);

// The run ended at tick `now`; `with_now`: the screen as it stands is shown for that tick too
// (the program ended within it), otherwise the video ends where tick `now` begins. Finishes
// the file and says on standard error how it went.
void video_end(std::uint64_t now, bool with_now);
