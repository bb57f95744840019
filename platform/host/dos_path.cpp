/*
 * Turns a DOS path into a host path, then opens files or makes directories through it. A drive
 * letter, when there is one, picks the root folder; the names after it are looked up one by one in
 * the folder reached so far. Opening and making both start with this mapping, so a drive without a
 * folder ends them there.
 */
#include "host/dos_path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/dos_host.h"
#include "host/dos_names.h"

namespace {

// readlink writes no closing null, so its count sets the length. A program right under the root
// gives "/", not an empty string.
std::string program_folder() {
    std::string exe(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    if (n <= 0) return ".";
    exe.resize(static_cast<std::size_t>(n));
    const auto slash = exe.rfind('/');
    return slash == std::string::npos ? std::string(".") : exe.substr(0, slash == 0 ? 1 : slash);
}

// A variable set to an empty string counts as unset: A: and C: then take their defaults, other
// letters fail.
bool drive_root(char letter, std::string& root) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (upper < 'A' || upper > 'Z') return false;
    const std::string variable = std::string("DOS_DRIVE_") + upper;
    if (const char* set = std::getenv(variable.c_str()); set && *set) {
        root = set;
        return true;
    }
    if (upper == 'A') {
        root = program_folder();
        return true;
    }
    if (upper == 'C') {
        const char* home = std::getenv("HOME");
        if (!home || !*home) return false;
        root = home;
        return true;
    }
    return false;
}

// The entry of `folder` whose name equals `name` without regard to case, preferring an exact
// match; the name as written when there is none.
std::string match_name(const std::string& folder, const std::string& name) {
    struct stat st;
    const std::string exact = folder + "/" + name;
    // lstat finds a link even when its target is gone.
    if (lstat(exact.c_str(), &st) == 0) return name;
    std::string found = name;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (strcasecmp(entry->d_name, name.c_str()) == 0) {
                found = entry->d_name;
                break;
            }
        }
        closedir(dir);
    }
    return found;
}

}  // namespace

bool dos_path_to_host(const char* dos_path, std::string& host_path) {
    std::string root = ".";
    const char* rest = dos_path;
    if (rest[0] != '\0' && rest[1] == ':') {
        if (!drive_root(rest[0], root)) return false;
        rest += 2;
    }
    std::string path = root;
    // `path` grows as the loop runs, so each name is matched inside the folder already found.
    for (const auto& n : dos_path_names(rest)) path += "/" + match_name(path, n);
    host_path = path;
    return true;
}

bool dos_is_program_name(const char* path) {
    const char* dot = nullptr;
    for (const char* p = path; *p; ++p) {
        if (*p == '.') dot = p;
        // A dot in a folder's name does not count: `A.EXE\README` is no program.
        if (*p == '\\' || *p == '/') dot = nullptr;
    }
    return dot && (strcasecmp(dot, ".EXE") == 0 || strcasecmp(dot, ".COM") == 0 ||
                   strcasecmp(dot, ".BAT") == 0);
}

std::FILE* host_open_read(const char* dos_path, std::int16_t& error, std::string& tried) {
    std::string host;
    tried.clear();
    error = -3;  // path not found
    if (!dos_path_to_host(dos_path, host)) return nullptr;
    // Without a drive the root is ".", so `BIN\BG.PCX` maps to `./BIN/BG.PCX`; the "./" goes
    // before the current directory is put in front.
    tried = host.rfind("./", 0) == 0 ? host.substr(2) : host;
    if (tried[0] != '/') {
        if (char* cwd = getcwd(nullptr, 0)) {
            tried = std::string(cwd) + "/" + tried;
            std::free(cwd);
        }
    }
    struct stat st;
    error = -2;  // file not found
    if (stat(host.c_str(), &st) != 0) return nullptr;
    error = -5;  // access denied
    if (S_ISDIR(st.st_mode)) {
        // stat succeeded, so errno needs a reason set by hand.
        errno = EISDIR;
        return nullptr;
    }
    // `error` still holds -5 here, which is what a failed fopen reports.
    return std::fopen(host.c_str(), "rb");
}

bool host_make_directory(const char* dos_path) {
    std::string host;
    if (!dos_path_to_host(dos_path, host)) return false;
    return mkdir(host.c_str(), 0777) == 0;
}
