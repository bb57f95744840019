// The tune and the hit sound, tick by tick: ticks are delivered the way the PC delivers them,
// by calling whatever vector 1Ch holds, with a counting handler of our own installed first as
// the one the music must chain to.
#include "sound/music.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pc/backend.h"
#include "platform.h"
#include "tune.h"

namespace {

using namespace tune;

// What sounds, as the count on channel 2; 0 for silence.
std::uint32_t sounding() {
    const speaker_state s = speaker_current();
    return s.on ? s.divisor : rest;
}

struct chained_call {
    std::uint32_t sounding;
    std::int16_t note;
};
std::vector<chained_call> chained;

void previous_handler() {
    chained.push_back({sounding(), muz_note_index});
}

class music : public ::testing::Test {
protected:
    void SetUp() override {
        saved = dos_get_vect(vector_user_tick);
        speaker_reset();
        muz_note_index = 0;
        muz_note_count = 0;
        muz_running = 0;
        hit_playing = 0;
        hit_ticks = 0;
        old_muz_handler = nullptr;
        chained.clear();
        dos_set_vect(vector_user_tick, previous_handler);
    }
    void TearDown() override { dos_set_vect(vector_user_tick, saved); }

    static void tick() { dos_get_vect(vector_user_tick)(); }
    static void ticks(int n) {
        for (int i = 0; i < n; ++i) tick();
    }
    // Ticks until the tune moves to another note; how many that took.
    static int ticks_to_next_note() {
        const std::int16_t note = muz_note_index;
        int n = 0;
        while (muz_note_index == note && n < 1000) {
            tick();
            ++n;
        }
        return n;
    }

    interrupt_handler saved = nullptr;
};

TEST_F(music, the_first_note_sounds_at_once_and_changes_on_the_8th_tick) {
    init_music();
    EXPECT_EQ(sounding(), a4);
    EXPECT_EQ(dos_get_vect(vector_user_tick), muz_timer);
    EXPECT_EQ(old_muz_handler, previous_handler);
    ticks(7);
    EXPECT_EQ(muz_note_index, 0);
    tick();
    EXPECT_EQ(muz_note_index, 1);
    EXPECT_EQ(sounding(), a4);  // note 1 is A4 again, with no silence before it
}

TEST_F(music, one_pass_is_the_tune_s_25_notes_in_205_ticks_then_note_0_again) {
    init_music();
    for (int round = 0; round < 2; ++round) {
        int total = 0;
        for (int n = 0; n < 25; ++n) {
            SCOPED_TRACE(testing::Message() << "pass " << round << ", note " << n);
            ASSERT_EQ(muz_note_index, n);
            EXPECT_EQ(sounding(), pass[n].pitch);
            const int held = ticks_to_next_note();
            EXPECT_EQ(held, pass[n].ticks);
            total += held;
        }
        EXPECT_EQ(total, pass_ticks);
        EXPECT_EQ(muz_note_index, 0);
        EXPECT_EQ(sounding(), a4);
    }
}

TEST_F(music, a_hit_sounds_200_hz_until_the_next_tick_and_holds_the_tune_back_one_tick) {
    const struct {
        const char* when;
        int ticks_before;       // ticks after init_music at which the hit comes
        std::uint32_t resumes;  // what sounds again on the next tick
        int note_left_at;       // ticks after the hit at which the tune leaves that note
    } cases[] = {
        {"during a note", 3, a4, 6},          // 5 ticks of note 0 left, plus the hit's
        {"on a note's last tick", 7, a4, 2},  // resumes the note for one tick more
        {"during a rest", 65, rest, 4},       // note 7 is a rest from tick 64 to 68
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        SetUp();
        init_music();
        ticks(c.ticks_before);
        const std::int16_t note = muz_note_index;
        play_hit_sound();
        EXPECT_EQ(sounding(), hit);
        EXPECT_EQ(hit_playing, 1);
        tick();
        EXPECT_EQ(sounding(), c.resumes);
        EXPECT_EQ(hit_playing, 0);
        EXPECT_EQ(muz_note_index, note);
        EXPECT_EQ(1 + ticks_to_next_note(), c.note_left_at);
        TearDown();
    }
}

TEST_F(music, a_second_hit_before_the_next_tick_is_ignored_and_a_later_one_sounds_again) {
    init_music();
    ticks(2);
    play_hit_sound();
    play_hit_sound();
    EXPECT_EQ(hit_ticks, 1);
    EXPECT_EQ(sounding(), hit);
    tick();
    EXPECT_EQ(sounding(), a4);
    EXPECT_EQ(hit_playing, 0);

    play_hit_sound();
    EXPECT_EQ(sounding(), hit);
    tick();
    EXPECT_EQ(sounding(), a4);
    // Two hits, two ticks held: note 0 ends on tick 10 instead of 8.
    EXPECT_EQ(4 + ticks_to_next_note(), 10);
}

TEST_F(music, stopping_with_a_hit_pending_leaves_the_speaker_silent_and_the_vector_restored) {
    init_music();
    ticks(3);
    play_hit_sound();
    stop_music();
    EXPECT_EQ(sounding(), rest);
    EXPECT_EQ(dos_get_vect(vector_user_tick), previous_handler);
    ticks(20);  // the ticks now reach only the handler that was there before
    EXPECT_EQ(sounding(), rest);
    EXPECT_EQ(chained.size(), 23u);
}

TEST_F(music, every_tick_reaches_the_previous_handler_after_the_tick_s_sound_is_set) {
    init_music();
    ticks(7);
    play_hit_sound();
    tick();  // the hit ends and note 0 sounds again
    tick();  // note 1
    ASSERT_EQ(chained.size(), 9u);
    EXPECT_EQ(chained[6].sounding, a4);
    EXPECT_EQ(chained[6].note, 0);
    EXPECT_EQ(chained[7].sounding, a4);
    EXPECT_EQ(chained[7].note, 0);
    EXPECT_EQ(chained[8].note, 1);

    // With the tune stopped but the handler still in place, ticks only pass on.
    muz_running = 0;
    const std::uint32_t before = sounding();
    ticks(30);
    EXPECT_EQ(chained.size(), 39u);
    EXPECT_EQ(muz_note_index, 1);
    EXPECT_EQ(sounding(), before);
    stop_music();
}

}  // namespace
