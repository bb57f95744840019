// The runner built without FFmpeg's libraries: it knows the video options and says it cannot
// follow them.
#include "instruments/video_out.h"

// The same four names as in video_out.cpp; a name added to one alone is known to one build only.
bool video_option(const std::string& option) {
    return option == "--video" || option == "--video-size" || option == "--video-codec" ||
           option == "--video-audio-codec";
}

// Refuses whichever option it is given without reading the value, which may therefore be null.
bool video_set_option(const std::string& option, const char*, std::string& error) {
    error = option +
            " needs FFmpeg's libraries, and this runner was built without them (install "
            "libavcodec-dev, libavformat-dev, libswscale-dev, libswresample-dev and "
            "libavutil-dev, then build again)";
    return false;
}

// Succeeds because no video can have been asked for: video_set_option refuses each request.
bool video_begin(std::string&) {
    return true;
}

bool video_failed() {
    return false;
}

// The refusal names --video, as if the option had been given.
bool video_attach(const char* path, const instrument_context&, std::string& error) {
    return video_set_option("--video", path, error);
}

bool video_written(std::string&) {
    return !video_failed();
}
