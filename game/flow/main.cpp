#include "flow/flow.h"
#include "flow/status.h"
#include "gfx/screen.h"
#include "platform.h"
#include "play/enemies.h"
#include "play/player.h"
#include "sound/music.h"

int main(int argc, char** argv) {
    platform_start(argc, argv);
    crt_srand(static_cast<std::uint16_t>(crt_time() & 0xFFFF));
    set_mode13h();
    build_screen();
    present();
    init_music();
    // Closing the window, Ctrl+C and the like end the game the orderly way, like Esc does.
    dos_set_vect(vector_ctrl_break, quit_game);
    draw_score();
    draw_lives();
    for (auto& e : enemies) e.active = 0;
    draw_player();
    present();
    // Each game starts from here, so nothing of a finished game stays on the call stack.
    for (;;) {
        show_menu();
        game_loop();
        game_over();
    }
}
