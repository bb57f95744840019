// The runner's run as a video: the screen at 4:3, scaled as the window scales it, one frame a
// tick (1193182 / 65536 frames a second), with the speaker as its sound track, made by the
// window's own synthesis and placed to the sample. Written through FFmpeg's libraries, in the
// container the file's name asks for (H.264 and AAC in .mp4).
#pragma once

#include <cstdint>
#include <string>

#include "instruments/instruments.h"

// --video FILE: the video is to be written to `path`, once video_begin opens it.
bool video_attach(const char* path, const instrument_context& context, std::string& error);

// The video was written whole (a failure was said on standard error as it happened).
bool video_written(std::string& error);

// True for the options that belong here: --video FILE, --video-size WxH, --video-codec NAME,
// --video-audio-codec NAME.
bool video_option(const std::string& option);

// Takes one of those options and its value; false, saying why in `error`, for a bad value.
bool video_set_option(const std::string& option, const char* value, std::string& error);

// Opens the video file, if one was asked for, and attaches the exporter to the PC's moments
// (pc/observer.h): each move of the clock ends frames, the speaker is its sound track, and the
// end of the program finishes the file; false, saying why in `error`, when it cannot be opened.
// The file is written into a temporary beside its name, which takes the name only once the
// video is finished (host/file_out.h), so that no partial video ever lies under it.
bool video_begin(std::string& error);

// The video could not be written whole (a full disk): it said why on standard error, and
// nothing was left under its name.
bool video_failed();
