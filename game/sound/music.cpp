#include "sound/music.h"

#include "sound/speaker.h"

// Three phrases of A4 A4 B4 C5 B4 A4 G4 (the last a double length) and a rest, the third a
// fourth higher, then a one-tick rest before the tune starts over. Lengths are in ticks.
const std::uint16_t muz_melody[muz_tune_length] = {440, 440, 494, 523, 494, 440, 392, 0,  //
                                                   440, 440, 494, 523, 494, 440, 392, 0,  //
                                                   523, 523, 587, 659, 587, 523, 494, 0,  //
                                                   0};
const std::uint8_t muz_dur[muz_tune_length] = {8, 8, 8, 8, 8, 8, 16, 4,  //
                                               8, 8, 8, 8, 8, 8, 16, 4,  //
                                               8, 8, 8, 8, 8, 8, 16, 4,  //
                                               0};

std::int16_t muz_len = muz_tune_length;
std::int16_t muz_note_index = 0;
std::int16_t muz_note_count = 0;
std::int16_t muz_running = 0;
std::int16_t hit_playing = 0;
std::int16_t hit_ticks = 0;
interrupt_handler old_muz_handler = nullptr;

void init_music() {
    muz_running = 1;
    muz_note_index = 0;
    muz_note_count = muz_dur[0];
    play_note(muz_melody[0]);
    old_muz_handler = dos_get_vect(vector_user_tick);
    dos_set_vect(vector_user_tick, muz_timer);
}

// The tick handler runs only at the services that poll or wait, none of which is called here,
// so no tick can fall between these steps.
void stop_music() {
    muz_running = 0;
    play_note(0);
    dos_set_vect(vector_user_tick, old_muz_handler);
}

void play_hit_sound() {
    if (hit_playing != 0) return;
    hit_ticks = 1;
    hit_playing = 1;
    play_note(200);
}

void play_music() {}

void muz_timer() {
    if (hit_ticks > 0) {
        // The tune is held while the hit sounds: its note neither counts down nor advances.
        --hit_ticks;
        if (hit_ticks == 0) {
            hit_playing = 0;
            play_note(muz_melody[muz_note_index]);
        } else {
            play_note(200);
        }
    } else if (muz_running != 0) {
        if (muz_note_count > 0) --muz_note_count;
        if (muz_note_count <= 0) {
            ++muz_note_index;
            if (muz_note_index >= muz_len) muz_note_index = 0;
            muz_note_count = muz_dur[muz_note_index];
            play_note(muz_melody[muz_note_index]);
        }
    }
    if (old_muz_handler) old_muz_handler();
}
