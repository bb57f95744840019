#include "flow/flow.h"
#include "flow/keys.h"
#include "flow/status.h"
#include "gfx/screen.h"
#include "platform.h"
#include "play/move.h"
#include "play/player.h"
#include "play/spawn.h"
#include "play/state.h"

namespace {

// The BIOS count starts again from 0 at midnight, after 1800B0h ticks: the low word falls from
// 175 to 0. The day's length modulo 65536 added back gives the ticks that really passed.
constexpr std::int16_t day_length_low_word = static_cast<std::int16_t>(bios_ticks_per_day & 0xFFFF);

// One game step; true when the last life went and the game is over.
bool game_step() {
    if (dos_key_waiting()) {
        const std::uint8_t ch = read_key_code();
        if (ch == key_esc) quit_game();
        erase_player();
        if (ch == key_left && player_x > 161)
            player_x = static_cast<std::int16_t>(player_x - 5);
        else if (ch == key_right && player_x < 298)
            player_x = static_cast<std::int16_t>(player_x + 5);
        draw_player();
    }
    if (move_enemies()) return true;
    spawn_enemies();
    draw_score();
    draw_lives();
    present();
    return false;
}

}  // namespace

void game_loop() {
    auto last_tick = static_cast<std::int16_t>(bios_tick_word());
    std::int16_t frames = 0;
    for (;;) {
        const auto tick_count = static_cast<std::int16_t>(bios_tick_word());
        auto tick_diff = static_cast<std::int16_t>(tick_count - last_tick);
        if (tick_diff < 0) tick_diff = static_cast<std::int16_t>(tick_diff + day_length_low_word);
        frames = static_cast<std::int16_t>(frames + 3 * tick_diff);
        last_tick = tick_count;
        while (frames >= 3) {
            frames = static_cast<std::int16_t>(frames - 3);
            if (game_step()) return;
        }
    }
}
