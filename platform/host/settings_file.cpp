// Where the window's settings live on a POSIX desktop, and how they are put there whole.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/file_out.h"
#include "host/settings.h"

namespace {

bool make_folders(const std::string& path) {
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        if (mkdir(path.substr(0, at).c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

std::string settings_path() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // The desktop's rule: a relative XDG_CONFIG_HOME is not a folder to use.
    if (config && config[0] == '/') return std::string(config) + "/zantor/zantor.conf";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.config/zantor/zantor.conf";
    return "";
}

bool settings_store(const std::string& path, const std::string& text, std::string& error) {
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !make_folders(path.substr(0, slash))) {
        error = "cannot make the folder for " + path + ": " + std::strerror(errno);
        return false;
    }
    // No fsync: it can hold the game for as long as the disk takes to flush everything else,
    // and a rename over the old file already leaves the old settings or the new ones.
    std::string why;
    if (!file_out_write(path.c_str(), text.data(), text.size(), why)) {
        error = "cannot write " + path + ": " + why;
        return false;
    }
    return true;
}
