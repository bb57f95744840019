/*
 * Runs the two menus and leaves the chosen speed factor in the shared game state. Each pass draws
 * the entries, presents them so that a back buffer reaches the screen, then reads one key. Enter
 * on PLAY opens the difficulty list, which has no way back: control returns to the caller only
 * after a factor is stored.
 */
#include "flow/flow.h"
#include "flow/keys.h"
#include "gfx/screen.h"
#include "gfx/text.h"
#include "play/state.h"

namespace {

constexpr std::int16_t menu_x = 220;
constexpr std::int16_t menu_y = 80;
constexpr std::int16_t line_height = 16;
constexpr std::uint8_t selected_colour = 14;
constexpr std::uint8_t entry_colour = 15;

void draw_entries(const char* const* entries, int count, std::int16_t top, int selection) {
    for (int i = 0; i < count; ++i)
        draw_text(menu_x, static_cast<std::int16_t>(top + line_height * i), entries[i],
                  i == selection ? selected_colour : entry_colour);
}

// The selection after a key, wrapping round at both ends.
int moved(int selection, std::uint8_t code, int count) {
    if (code == key_up)
        --selection;
    else if (code == key_down)
        ++selection;
    // With three entries, up from 0 gives -1 and becomes 2, and down from 2 gives 3 and becomes 0.
    // Other codes change nothing, so Enter confirms the highlighted entry.
    if (selection < 0) selection = count - 1;
    if (selection >= count) selection = 0;
    return selection;
}

void difficulty_menu() {
    static const char* const entries[] = {"EASY", "NORMAL", "HARD"};
    static const float factors[] = {0.5f, 1.0f, 1.5f};
    int selection = 0;
    for (;;) {
        // On the first pass this removes PLAY and EXIT; the ten letters of the heading need the
        // full 80 pixels.
        draw_rect(menu_x, menu_y, 80, 64, 0);
        draw_text(menu_x, menu_y, "DIFFICULTY", entry_colour);
        draw_entries(entries, 3, menu_y + line_height, selection);
        present();
        const std::uint8_t code = read_key_code();
        selection = moved(selection, code, 3);
        if (code == key_enter) {
            enemy_speed_multiplier = factors[selection];
            draw_rect(menu_x, menu_y, 80, 64, 0);
            present();
            return;
        }
    }
}

}  // namespace

void show_menu() {
    static const char* const entries[] = {"PLAY", "EXIT"};
    int selection = 0;
    for (;;) {
        // Redrawn in place: a glyph in the other colour covers exactly its old pixels.
        draw_entries(entries, 2, menu_y, selection);
        present();
        const std::uint8_t code = read_key_code();
        selection = moved(selection, code, 2);
        if (code == key_enter) {
            if (selection == 1) quit_game();
            difficulty_menu();
            return;
        }
    }
}
