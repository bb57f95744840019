// play_note on the timer and speaker ports: the count it loads, the byte order, and the gate
// bits it leaves alone.
#include "sound/speaker.h"  // play_note

#include <gtest/gtest.h>

#include <cstdint>

#include "pc/backend.h"  // the timer and gate model behind the ports
#include "platform.h"

namespace {

TEST(play_note, loads_1193182_over_the_frequency_cut_to_16_bits) {
    const struct {
        std::uint16_t freq;
        std::uint32_t divisor;
    } cases[] = {
        {19, 62799},  // the lowest frequency whose quotient fits
        {18, 751},    // 66287 has lost its 17th bit: a tone of about 1589 Hz
        {1, 13534},   // the low word of 1193182
        {65535, 18},  //
        {200, 5965},  // the hit
        {392, 3043},  // the tune's lowest note
        {659, 1810},  // and its highest
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.freq);
        speaker_reset();
        play_note(c.freq);
        const speaker_state s = speaker_current();
        EXPECT_TRUE(s.on);
        EXPECT_EQ(s.divisor, c.divisor);
        EXPECT_EQ(s.mode, 3);  // square wave
    }
}

TEST(play_note, sends_the_low_byte_first_after_its_own_control_byte) {
    // 2711 is 0A97h; the other order would load 970Ah (38666).
    speaker_reset();
    play_note(440);
    EXPECT_EQ(speaker_current().divisor, 2711u);

    // Whatever was last set up on channel 2 (a low-byte-only mode, or a count left half
    // written), the control byte starts the sequence afresh.
    speaker_reset();
    port_out(0x43, 0x90);  // channel 2, low byte only, mode 0
    play_note(440);
    EXPECT_EQ(speaker_current().divisor, 2711u);
    EXPECT_EQ(speaker_current().mode, 3);

    speaker_reset();
    port_out(0x43, 0xB6);
    port_out(0x42, 0x55);
    play_note(440);
    EXPECT_EQ(speaker_current().divisor, 2711u);
}

TEST(play_note, silence_clears_only_the_gate_and_keeps_the_count) {
    speaker_reset();
    play_note(440);
    play_note(0);
    EXPECT_FALSE(speaker_current().on);
    EXPECT_EQ(speaker_current().divisor, 2711u);
    play_note(0);
    EXPECT_FALSE(speaker_current().on);
    EXPECT_EQ(speaker_current().divisor, 2711u);

    // A tone after a silence, and a tone after a tone, change the pitch directly.
    play_note(494);
    EXPECT_TRUE(speaker_current().on);
    EXPECT_EQ(speaker_current().divisor, 2415u);
    play_note(523);
    EXPECT_TRUE(speaker_current().on);
    EXPECT_EQ(speaker_current().divisor, 2281u);
}

TEST(play_note, leaves_bits_2_to_7_of_port_61h_as_they_were) {
    for (const std::uint8_t before : {0x00, 0xFC, 0xA4, 0x5B, 0x03, 0xFF, 0x4D}) {
        SCOPED_TRACE(static_cast<int>(before));
        speaker_reset();
        port_out(0x61, before);
        play_note(440);
        EXPECT_EQ(port_in(0x61), before | 0x03);
        play_note(0);
        EXPECT_EQ(port_in(0x61), before & 0xFC);
        play_note(0);
        EXPECT_EQ(port_in(0x61), before & 0xFC);
    }
}

}  // namespace
