/*
 * Unwinds what start-up acquired, with the exit call last because it never returns.
 */
#include "flow/flow.h"
#include "gfx/screen.h"
#include "platform.h"
#include "sound/music.h"

void quit_game() {
    if (!far_is_null(screen_buffer)) {
        dos_free(screen_buffer);
        screen_buffer = nullptr;
    }
    stop_music();
    set_text_mode();
    crt_exit(0);
}
