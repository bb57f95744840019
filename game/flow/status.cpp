/*
 * Draws the divider and the score and lives lines; each line is repainted only when its value
 * differs from the one last drawn, so a cleared screen needs those remembered values reset first.
 */
#include "flow/status.h"

#include "gfx/screen.h"
#include "gfx/text.h"
#include "platform.h"
#include "play/state.h"

void draw_divider() {
    for (std::int16_t y = 0; y < screen_height; ++y) {
        putpixel_(158, y, 15);
        putpixel_(159, y, 15);
    }
}

void draw_score() {
    if (score == prev_score) return;
    char line[30];
    crt_snprintf(line, sizeof line, "SCORE: %ld", static_cast<long>(score));
    draw_rect(10, 175, 140, 10, 0);
    draw_text(10, 175, line, 15);
    prev_score = score;
}

void draw_lives() {
    if (lives == prev_lives) return;
    char line[20];
    crt_snprintf(line, sizeof line, "LIVES: %d", lives);
    draw_rect(10, 190, 140, 10, 0);
    draw_text(10, 190, line, 15);
    prev_lives = lives;
}
