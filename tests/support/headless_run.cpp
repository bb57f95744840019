/*
 * Builds a shell command for the game runner, waits for it to end, and turns the files it left
 * into a headless_result. A run's key script, frame trace, sound log, error output and final
 * screen pass through one scratch folder, which is deleted once they are read back. Standard
 * output comes straight through the pipe instead. The trace and sound logs hold one JSON object
 * per line, and the small field readers here pick out known keys by text search rather than
 * parsing JSON in general.
 */
#include "headless_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// A file that can't be opened reads as an empty string, so a run without a sound log simply yields
// no sound events.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// The number after "key": in one line of the runner's JSON.
double number_field(const std::string& line, const std::string& key) {
    // Both quotes and the colon are part of the search, so "score" does not match inside
    // "next_life_score". They are also the 3 added below to step past the key; a missing key gives
    // -1.
    const auto at = line.find("\"" + key + "\":");
    if (at == std::string::npos) return -1;
    return std::strtod(line.c_str() + at + key.size() + 3, nullptr);
}

std::string quote(const std::string& s) {
    std::string q = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // one and opens it again: it's becomes 'it'\''s'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

trace_frame parse_trace(const std::string& line) {
    trace_frame f;
    f.tick = static_cast<std::uint64_t>(number_field(line, "tick"));
    f.lives = static_cast<int>(number_field(line, "lives"));
    f.score = static_cast<long>(number_field(line, "score"));
    f.next_life_score = static_cast<long>(number_field(line, "next_life_score"));
    f.player_x = static_cast<int>(number_field(line, "player_x"));
    f.multiplier = number_field(line, "multiplier");
    auto at = line.find("\"enemies\":[");
    if (at != std::string::npos) {
        const char* p = line.c_str() + at + 11;
        // Walks text such as [[1,2,3,4],[5,6,7,8]] with one pointer. When the rows run out, strtol
        // finds no digits, returns 0 and leaves p in place, so the remaining enemies stay zero.
        for (auto& e : f.enemies) {
            while (*p == '[' || *p == ',') ++p;
            for (int& v : e) {
                char* end = nullptr;
                v = static_cast<int>(std::strtol(p, &end, 10));
                p = end;
                if (*p == ',') ++p;
            }
            while (*p == ']') ++p;
        }
    }
    at = line.find("\"frame\":\"");
    if (at != std::string::npos) f.frame = line.substr(at + 9, 8);
    return f;
}

}  // namespace

std::string headless_result::last_line() const {
    const auto lines = lines_of(out);
    return lines.empty() ? std::string() : lines.back();
}

std::string make_temp_dir(const std::string& stem) {
    const char* base = std::getenv("TMPDIR");
    std::string path = std::string(base && *base ? base : "/tmp") + "/" + stem + ".XXXXXX";
    // mkdtemp writes the unique name over the X's in place, hence the writable buffer; path then
    // holds the real folder.
    if (!mkdtemp(path.data())) std::abort();
    return path;
}

int run_command(const std::string& command, std::string* out) {
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    std::size_t n;
    // Reads to the end even when out is null, so the command can't stall on a full pipe or be cut
    // off by its closing.
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        if (out) out->append(buf, n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

headless_result run_headless(const headless_options& options) {
    const std::string tmp = make_temp_dir("zantor-run");
    std::string command = quote(ZANTOR_HEADLESS);
    command += " --dir " + quote(options.dir.empty() ? std::string(ZANTOR_RUN_DIR) : options.dir);
    command += " --trace " + tmp + "/trace --screen-raw " + tmp + "/screen";
    if (options.sound) command += " --sound " + tmp + "/sound";
    if (!options.keys.empty()) {
        // The unnamed stream closes at the end of this statement, so the script is completely on
        // disk before the runner starts.
        std::ofstream(tmp + "/keys") << options.keys;
        command += " --keys " + tmp + "/keys";
    }
    for (const auto& a : options.args) command += " " + quote(a);
    command += " 2>" + tmp + "/err";

    headless_result r;
    r.status = run_command(command, &r.out);
    r.err = read_file(tmp + "/err");
    for (const auto& line : lines_of(read_file(tmp + "/trace")))
        r.trace.push_back(parse_trace(line));
    for (const auto& line : lines_of(read_file(tmp + "/sound"))) {
        sound_event e;
        e.tick = static_cast<std::uint64_t>(number_field(line, "tick"));
        e.on = line.find("\"on\":true") != std::string::npos;
        e.divisor = static_cast<unsigned>(number_field(line, "divisor"));
        r.sound.push_back(e);
    }
    const std::string screen = read_file(tmp + "/screen");
    r.screen.assign(screen.begin(), screen.end());
    run_command("rm -rf " + quote(tmp));
    return r;
}
