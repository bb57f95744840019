// The looping tune on the user timer tick, and the short hit tone that breaks into it.
#pragma once

#include <cstdint>

#include "platform.h"

constexpr int muz_tune_length = 25;

extern const std::uint16_t muz_melody[muz_tune_length];
extern const std::uint8_t muz_dur[muz_tune_length];
extern std::int16_t muz_len;
extern std::int16_t muz_note_index;
extern std::int16_t muz_note_count;
extern std::int16_t muz_running;
extern std::int16_t hit_playing;
extern std::int16_t hit_ticks;
extern interrupt_handler old_muz_handler;

void init_music();
void stop_music();
void play_hit_sound();
void play_music();
void muz_timer();
