// Where the window's settings live on a POSIX desktop, how they are read without being held
// up, and how they are put there whole.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "host/file_out.h"
#include "host/settings.h"

namespace {

constexpr int most_links = 40;                // as the system's own limit on a path's links
constexpr std::time_t stale_seconds = 86400;  // a save takes a moment; a day means it was killed

bool make_folders(const std::string& path) {
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        if (mkdir(path.substr(0, at).c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    return true;
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file that `path` names once its links are followed, whether or not it exists yet, as
// an editor finds it: the settings are written there, and the link stays.
bool link_target(const std::string& path, std::string& target) {
    target = path;
    for (int hop = 0; hop < most_links; ++hop) {
        struct stat st;
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        char to[PATH_MAX];
        const ssize_t n = readlink(target.c_str(), to, sizeof to - 1);
        if (n < 0) return false;
        to[n] = '\0';
        target = to[0] == '/' ? std::string(to) : folder_of(target) + "/" + to;
    }
    errno = ELOOP;
    return false;
}

bool all_digits(const std::string& text, std::size_t from, std::size_t to) {
    if (from >= to) return false;
    for (std::size_t i = from; i < to; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

// Whether `name` is one of the temporaries a save of `file` writes (host/file_out.h): its
// name, a dot, a process number, a dash, a count and ".part". Nothing a player would call a
// copy ("zantor.conf.backup") has that shape.
bool is_temporary_of(const std::string& name, const std::string& file) {
    const std::string part = ".part";
    if (name.size() < file.size() + 1 + part.size() || name.compare(0, file.size(), file) != 0 ||
        name[file.size()] != '.' || name.compare(name.size() - part.size(), part.size(), part) != 0)
        return false;
    const std::size_t from = file.size() + 1;
    const std::size_t to = name.size() - part.size();
    const std::size_t dash = name.find('-', from);
    return dash < to && all_digits(name, from, dash) && all_digits(name, dash + 1, to);
}

// Removes the temporaries that saves killed before they could rename them: only files of
// this user's, of `file`'s own pattern, untouched for a day.
void remove_stale_temporaries(const std::string& file) {
    const std::string folder = folder_of(file);
    const std::string base = file.substr(file.rfind('/') + 1);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = readdir(dir)) {
        if (!is_temporary_of(entry->d_name, base)) continue;
        const std::string name = folder + "/" + entry->d_name;
        struct stat st;
        if (lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
            now - st.st_mtime > stale_seconds)
            unlink(name.c_str());
    }
    closedir(dir);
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

bool settings_load(const std::string& path, std::string& text, std::string& error) {
    error.clear();
    text.clear();
    // Non-blocking, so a FIFO with no writer opens at once and is then refused.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) error = std::strerror(errno);
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0)
        error = std::strerror(errno);
    else if (S_ISDIR(st.st_mode))
        error = std::strerror(EISDIR);
    else if (!S_ISREG(st.st_mode))
        error = "not a regular file";
    else if (st.st_size > settings_max_bytes)
        error = "larger than " + std::to_string(settings_max_bytes / 1024) + " KB";
    char buffer[4096];
    while (error.empty()) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = std::strerror(errno);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        // A file that grows while it is read is no more one to use than a large one.
        if (text.size() > static_cast<std::size_t>(settings_max_bytes))
            error = "larger than " + std::to_string(settings_max_bytes / 1024) + " KB";
    }
    close(fd);
    if (!error.empty()) text.clear();
    return error.empty();
}

bool settings_store(const std::string& path, const std::string& text, std::string& error) {
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !make_folders(path.substr(0, slash))) {
        error = "cannot make the folder for " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string target;
    if (!link_target(path, target)) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st;
    if (stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            error = "cannot write " + path + ": " +
                    (S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file");
            return false;
        }
        // The player's own choice, which the owner's write bit says (root's access() would not).
        if (!(st.st_mode & S_IWUSR)) {
            error = "cannot save the settings: " + path + " is read-only";
            return false;
        }
    }
    remove_stale_temporaries(target);
    // The user's alone, whatever the umask: the folder is the user's alone too. The target,
    // links already followed, so a link to a file not made yet is written where it points.
    // No fsync: it can hold the game for as long as the disk takes to flush everything else,
    // and a rename over the old file already leaves the old settings or the new ones.
    file_out out;
    std::string why;
    if (!file_out_open(target.c_str(), out, why, 0600) ||
        !file_out_close(out, std::fwrite(text.data(), 1, text.size(), out.f) == text.size(), why)) {
        error = "cannot write " + path + ": " + why;
        return false;
    }
    return true;
}
