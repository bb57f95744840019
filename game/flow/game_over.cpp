#include "flow/flow.h"
#include "flow/keys.h"
#include "flow/status.h"
#include "gfx/screen.h"
#include "gfx/text.h"
#include "platform.h"
#include "play/player.h"
#include "play/state.h"

namespace {

// One code per key: an extended key's 0 is ignored like any other code, and its second code
// is taken on the next read as a key of its own.
void wait_for_yes() {
    for (;;) {
        const std::uint8_t ch = dos_read_key();
        if (ch == 'Y' || ch == 'y') return;
        if (ch == 'N' || ch == 'n' || ch == key_esc) quit_game();
    }
}

}  // namespace

void game_over() {
    draw_rect(0, 88, screen_width, 30, 0);
    draw_text(124, 90, "GAME OVER", 4);
    draw_text(88, 100, "PLAY AGAIN? (Y/N)", 4);
    present();
    wait_for_yes();

    reset_game_state();
    // The enemy table is left as the game left it: the survivors fall on in the next game.
    set_mode13h();
    build_screen();
    draw_score();
    draw_lives();
    draw_player();
    present();
}
