#include "instruments/screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/player_message.h"
#include "image/png_out.h"
#ifdef _WIN32
#include "win32/win_user_files.h"
#endif

namespace {

constexpr int shot_w = 320;
constexpr int shot_h = 200;
// Each pixel of the 320 x 200 mode fills 5 x 6 of a 1600 x 1200 picture, the 4:3 of its monitor.
constexpr int pixel_w = 5;
constexpr int pixel_h = 6;

#ifndef _WIN32
std::string home_folder() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : "/";
}

// The value of a user-dirs.dirs line, as the shell that reads the file sees it: in double
// quotes, with backslash escapes, and $HOME at its start standing for the home folder.
std::string user_dir_value(const std::string& text) {
    std::string value;
    std::size_t i = 0;
    const bool quoted = !text.empty() && text[0] == '"';
    if (quoted) i = 1;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted && c == '"') break;
        if (c == '\\' && i + 1 < text.size()) {
            value += text[++i];
            continue;
        }
        value += c;
    }
    if (value.rfind("$HOME", 0) == 0) value = home_folder() + value.substr(5);
    return value;
}

// The pictures folder as `xdg-user-dir PICTURES` gives it: from user-dirs.dirs in the
// configuration folder, else the environment, else the home folder.
std::string pictures_folder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string file =
        (config && *config ? std::string(config) : home_folder() + "/.config") + "/user-dirs.dirs";
    std::string found;
    if (std::FILE* f = std::fopen(file.c_str(), "r")) {
        char line[4096];
        const char key[] = "XDG_PICTURES_DIR=";
        while (std::fgets(line, sizeof line, f)) {
            std::string text = line;
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
            const std::size_t start = text.find_first_not_of(" \t");
            if (start == std::string::npos || text.compare(start, sizeof key - 1, key) != 0)
                continue;
            found = user_dir_value(text.substr(start + sizeof key - 1));  // the last one counts
        }
        std::fclose(f);
    }
    if (found.empty())
        if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && *env) found = env;
    return found.empty() ? home_folder() : found;
}

// Makes the folder and those above it, as a file manager would when asked to save there.
bool make_folders(const std::string& path) {
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        const std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A file of that name made new, never one that was there: nullptr if the name is taken
// (errno EEXIST) or cannot be made.
std::FILE* create_new(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::FILE* f = fdopen(fd, "wb");
    if (!f) {
        close(fd);
        unlink(path.c_str());
    }
    return f;
}

void remove_file(const std::string& path) {
    unlink(path.c_str());
}
#endif

}  // namespace

void screenshot_save(const std::uint8_t* frame) {
    std::vector<std::uint8_t> blank;
    if (!frame) {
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
    for (int n = 1; n < 1000 && !large_file; ++n) {
        const std::string base =
            folder + "/" + stamp + (n > 1 ? "-" + std::to_string(n) : std::string());
        small = base + ".png";
        large = base + "-1600x1200.png";
        small_file = create_new(small);
        if (!small_file) {
            if (errno == EEXIST) continue;
            break;
        }
        large_file = create_new(large);
        if (!large_file) {
            const int why = errno;
            std::fclose(small_file);
            remove_file(small);
            small_file = nullptr;
            errno = why;
            if (why != EEXIST) break;
        }
    }
    if (!large_file) {
        player_message(message_weight::note,
                       "cannot save a screenshot in " + folder + ": " + std::strerror(errno));
        return;
    }

    std::vector<std::uint8_t> big(static_cast<std::size_t>(shot_w * pixel_w) * shot_h * pixel_h);
    for (int y = 0; y < shot_h * pixel_h; ++y)
        for (int x = 0; x < shot_w * pixel_w; ++x)
            big[static_cast<std::size_t>(y) * shot_w * pixel_w + x] =
                frame[(y / pixel_h) * shot_w + x / pixel_w];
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
