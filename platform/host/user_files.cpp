// The pictures folder on a POSIX desktop, as its file managers see it.
#include "host/user_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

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

}  // namespace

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

bool make_folders(const std::string& path) {
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        const std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void remove_file(const std::string& path) {
    unlink(path.c_str());
}
