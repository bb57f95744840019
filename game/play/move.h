#pragma once

// One step of every enemy: absorption, falling, scoring, then the collision test, the extra
// life and the player's redraw. True when the collision test took the last life.
bool move_enemies();
