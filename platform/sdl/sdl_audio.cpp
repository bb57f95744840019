#include "sdl_audio.h"

void sdl_audio_open() {}
void sdl_audio_close() {}
void sdl_audio_speaker(const speaker_state&, std::uint64_t) {}
