// The status panel left of the divider: title words, logo, score and lives.
#pragma once

void draw_divider();
void draw_score();
void draw_lives();
