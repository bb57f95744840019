/*
 * Saves one frame of palette indices as two PNG files that share a time-stamped name.
 * screenshot_save first makes the folder, then claims both names by creating the files, and only
 * then writes the small picture from the frame and the large one from an enlarged copy. If either
 * picture fails to be written, both files are removed, and the player is told of the outcome.
 */
#include "instruments/screenshot.h"

#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/file_out.h"
#include "host/player_message.h"
#include "host/user_files.h"
#include "image/png_out.h"
#include "platform.h"

namespace {

constexpr int shot_w = mode_13h_width;
constexpr int shot_h = mode_13h_height;
// Each pixel of the 320 x 200 mode fills 5 x 6 of a 1600 x 1200 picture, the 4:3 of its monitor.
constexpr int pixel_w = 5;
constexpr int pixel_h = 6;

}  // namespace

void screenshot_save(const std::uint8_t* frame) {
    std::vector<std::uint8_t> blank;
    if (!frame) {
        // Palette index 0 for each of the 320 * 200 = 64000 pixels. `blank` is declared outside
        // this block because `frame` points into it for the rest of the function.
        blank.assign(shot_w * shot_h, 0);
        frame = blank.data();
    }
    const std::string folder = pictures_folder();
    if (!make_folders(folder)) {
        player_message(message_weight::note,
                       "cannot save a screenshot in " + folder + ": " + std::strerror(errno));
        return;
    }
    char stamp[64];
    const time_t seconds = time(nullptr);
    tm local;
    localtime_r(&seconds, &local);
    strftime(stamp, sizeof stamp, "zantor-%Y-%m-%d-%H-%M-%S", &local);

    // Both names free, or the next pair: a second press within the second gets "-2", and so on.
    std::string small;
    std::string large;
    std::FILE* small_file = nullptr;
    std::FILE* large_file = nullptr;
    // Ends once both files are open, on an error other than a taken name, or after 999 names.
    for (int n = 1; n < 1000 && !large_file; ++n) {
        const std::string base =
            folder + "/" + stamp + (n > 1 ? "-" + std::to_string(n) : std::string());
        small = base + ".png";
        large = base + "-1600x1200.png";
        small_file = file_create_new(small.c_str());
        if (!small_file) {
            if (errno == EEXIST) continue;
            break;
        }
        large_file = file_create_new(large.c_str());
        if (!large_file) {
            // Closing and removing the small file may change errno, which the test below and the
            // message after the loop still need. The small file goes so that no half of a pair is
            // left under this name.
            const int why = errno;
            std::fclose(small_file);
            remove_file(small);
            small_file = nullptr;
            errno = why;
            if (why != EEXIST) break;
        }
    }
    // The large file is opened only after the small one, so this one test covers both.
    if (!large_file) {
        player_message(message_weight::note,
                       "cannot save a screenshot in " + folder + ": " + std::strerror(errno));
        return;
    }

    std::vector<std::uint8_t> big(static_cast<std::size_t>(shot_w * pixel_w) * shot_h * pixel_h);
    // Each target pixel looks up its source by whole division: x 7, y 13 reads column 1 of row 2,
    // frame[2 * 320 + 1].
    for (int y = 0; y < shot_h * pixel_h; ++y)
        for (int x = 0; x < shot_w * pixel_w; ++x)
            big[static_cast<std::size_t>(y) * shot_w * pixel_w + x] =
                frame[(y / pixel_h) * shot_w + x / pixel_w];
    // The small picture passes 5 and 6 as the shape of its pixels; the large one passes 1 and 1,
    // as its copy already has that shape built in.
    const bool small_ok = write_png_paletted(small_file, frame, shot_w, shot_h, pixel_w, pixel_h);
    const bool large_ok =
        write_png_paletted(large_file, big.data(), shot_w * pixel_w, shot_h * pixel_h, 1, 1);
    if (!small_ok || !large_ok) {
        remove_file(small);
        remove_file(large);
        player_message(message_weight::note, "cannot write the screenshot " + small);
        return;
    }
    player_message(message_weight::note, "screenshot saved as " + small + " and " + large);
}
