// peak_rss PROGRAM ARGS...: runs the program and prints on stderr the most anonymous memory
// (heap, stack, private data) it held, in KB, then exits with its status. The program's own
// memory is what a leak grows; the pages of shared libraries it happens to touch are not, and
// with large libraries linked they vary more from run to run than a small leak would add.
// Run from this small program, what the test process itself holds does not count either.
// Besides sampling as it runs, it reads the program's memory as it exits (stopped there by
// ptrace), so a short run on a busy machine, whose samples may all fall before its last
// allocations, is still counted whole.
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

long anonymous_kb(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
    std::FILE* f = std::fopen(path, "r");
    if (!f) return 0;
    long kb = 0;
    char line[256];
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "RssAnon:", 8) == 0) kb = std::strtol(line + 8, nullptr, 10);
    std::fclose(f);
    return kb;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const pid_t pid = fork();
    if (pid == 0) {
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        raise(SIGSTOP);
        execv(argv[1], argv + 1);
        _exit(127);
    }
    if (pid < 0) return 2;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return 2;
    ptrace(PTRACE_SETOPTIONS, pid, nullptr,
           reinterpret_cast<void*>(PTRACE_O_TRACEEXIT | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL));
    ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    long peak = 0;
    // Sampled every millisecond: memory that leaks stays, so the last samples see all of it.
    const timespec pause{0, 1000000};
    for (;;) {
        const pid_t got = waitpid(pid, &status, WNOHANG);
        if (got == 0) {
            const long kb = anonymous_kb(pid);
            if (kb > peak) peak = kb;
            nanosleep(&pause, nullptr);
            continue;
        }
        if (got != pid || !WIFSTOPPED(status)) break;
        const int event = status >> 16;
        int signal = WSTOPSIG(status);
        if (event == PTRACE_EVENT_EXIT) {
            const long kb = anonymous_kb(pid);
            if (kb > peak) peak = kb;
        }
        // The tracer's own stops (exec, exit) pass no signal on; any other signal goes on.
        if (event != 0 || signal == SIGTRAP) signal = 0;
        ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
    }
    std::fprintf(stderr, "peak_anon_kb %ld\n", peak);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
