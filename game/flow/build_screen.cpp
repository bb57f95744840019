#include "flow/flow.h"
#include "flow/status.h"
#include "gfx/pcx.h"
#include "gfx/screen.h"
#include "gfx/text.h"
#include "platform.h"

void build_screen() {
    // At start-up the buffer is always still missing; a replay tries again only if the first
    // attempt failed, and reuses the block it has otherwise.
    if (far_is_null(screen_buffer)) screen_buffer = dos_alloc(buffer_size);
    if (!far_is_null(screen_buffer)) far_fill(screen_buffer, 0, buffer_size);
    draw_divider();
    draw_bold_text(10, 10, "VELT", 15);
    draw_bold_text(10, 30, "RUKO", 15);
    draw_bold_text(10, 50, "TAMBU", 15);
    load_pcx();
}
