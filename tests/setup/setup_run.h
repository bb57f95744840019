// Runs an installer program as a child process, with drives, limits and privileges chosen by
// the test, and gives back its exit status and standard output. Also the floppy and hard
// disk folders the tests stand in for A: and C:.
#pragma once

#include <gtest/gtest.h>
#include <linux/securebits.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

struct setup_options {
    std::map<std::string, std::string> env;  // set on top of the test's environment
    std::uintmax_t file_size_limit = 0;      // bytes any one file may grow to; 0 for no limit
    bool permission_checks = false;          // permission bits bind the child, even for root
};

struct setup_result {
    int status = -1;  // exit status, -1 when the child died of a signal
    std::string out;
    bool unprivileged_unavailable = false;  // root could not give up ignoring permission bits
};

constexpr int exit_no_unprivileged = 125;

// The child runs with DOS_DRIVE_* taken out of the inherited environment, so only the
// drives the test names are mapped elsewhere.
inline setup_result run_setup(const std::string& program, const setup_options& options) {
    std::vector<std::string> env_strings;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name.rfind("DOS_DRIVE_", 0) == 0 || options.env.count(name)) continue;
        env_strings.push_back(entry);
    }
    for (const auto& [name, value] : options.env) env_strings.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};

    int out_pipe[2];
    if (pipe(out_pipe) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out_pipe[1], 1);
        close(out_pipe[0]);
        close(out_pipe[1]);
        if (options.file_size_limit) {
            const rlimit limit{options.file_size_limit, options.file_size_limit};
            setrlimit(RLIMIT_FSIZE, &limit);
            // SIGXFSZ as a shell leaves it: the installer itself makes a write past the
            // limit fail with EFBIG, as on a full disk, instead of being killed by it.
            std::signal(SIGXFSZ, SIG_DFL);
        }
        // Root ignores permission bits by its capabilities; with SECBIT_NOROOT the program
        // it starts gets none, so a read-only folder stops it as it stops any user.
        if (options.permission_checks && geteuid() == 0 &&
            prctl(PR_SET_SECUREBITS, SECBIT_NOROOT | SECBIT_NOROOT_LOCKED) != 0)
            _exit(exit_no_unprivileged);
        execve(argv[0], argv, envp.data());
        _exit(126);
    }
    close(out_pipe[1]);
    setup_result r;
    char buf[4096];
    for (ssize_t n; (n = read(out_pipe[0], buf, sizeof buf)) > 0;) r.out.append(buf, n);
    close(out_pipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.unprivileged_unavailable = options.permission_checks && r.status == exit_no_unprivileged;
    return r;
}

// A byte pattern that differs between blocks of 1024, so a lost, repeated or reordered block
// shows.
inline std::string pattern(std::size_t size, std::uint32_t seed) {
    std::string s(size, '\0');
    for (auto& c : s) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return s;
}

inline void put_file(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

inline std::string file_content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether a file holds exactly `expected`; on a difference, the sizes and the first offset
// that differs rather than the bytes themselves.
inline ::testing::AssertionResult holds(const fs::path& path, const std::string& expected) {
    if (!fs::is_regular_file(path)) return ::testing::AssertionFailure() << path << " is no file";
    const std::string got = file_content(path);
    if (got == expected) return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
    return ::testing::AssertionFailure() << path << " holds " << got.size() << " bytes, expected "
                                         << expected.size() << ", first difference at " << at;
}

// The names in a folder and every folder below it, relative to it, '/' separated; a link
// by its own name, not where it points.
inline std::set<std::string> tree_of(const fs::path& folder) {
    std::set<std::string> names;
    if (!fs::exists(folder)) return names;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        names.insert(e.path().lexically_relative(folder).generic_string());
    return names;
}

// Gives back write permission everywhere below `folder`, so it can be removed.
inline void remove_tree(const fs::path& folder) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(folder, ec);
}

// A temporary folder removed with everything in it when the test leaves its scope, however
// it leaves.
struct temp_tree {
    fs::path path;
    ~temp_tree() { remove_tree(path); }
};
