#pragma once

// Maybe puts one new enemy of a random kind at a random column of the top row.
void spawn_enemies();
