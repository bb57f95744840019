// The runner's command line: --help and --version answer before any game and end with 0, made
// from the same tables as the usage (the runner's options and the instruments'), which is also
// the developers' docs' usage.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "headless_run.h"
#include "instruments/instruments.h"

namespace {

std::string runner(const std::string& args, int& status) {
    std::string out;
    status = run_command(std::string(ZANTOR_HEADLESS) + " " + args + " 2>&1", &out);
    return out;
}

TEST(runner_options, help_and_version_answer_with_status_0_before_any_game) {
    const struct {
        const char* args;
        const char* says;  // a regular expression the whole answer matches
    } cases[] = {
        {"--help", "usage: zantor-headless \\[--dir DIR\\][\\s\\S]*\n  --trace FILE +[\\s\\S]*"},
        {"--version", "zantor-headless [0-9]+\\.[0-9]+\\.[0-9]+\n"},
        {"--keys /nonexistent --help", "usage: zantor-headless [\\s\\S]*"},
    };
    for (const auto& c : cases) {
        int status = -1;
        const std::string out = runner(c.args, status);
        EXPECT_EQ(status, 0) << c.args;
        EXPECT_TRUE(std::regex_match(out, std::regex(c.says))) << c.args << " said:\n" << out;
        EXPECT_EQ(out.find("ended:"), std::string::npos) << c.args << ": a game ran";
    }
}

TEST(runner_options, the_help_names_each_instrument_of_the_runner_and_no_other) {
    int status = -1;
    const std::string help = runner("--help", status);
    for (std::size_t i = 0; i < instrument_count; ++i) {
        const std::string line = std::string("\n  --") + instruments[i].name + " FILE ";
        const bool listed = help.find(line) != std::string::npos;
        EXPECT_EQ(listed, (instruments[i].backends & on_runner) != 0) << instruments[i].name;
    }
}

TEST(runner_options, the_docs_usage_is_the_runners_own) {
    int status = -1;
    const std::string help = runner("--help", status);
    const std::string usage = help.substr(0, help.find("\nPlays ") + 1);
    ASSERT_NE(usage.find("usage: zantor-headless"), std::string::npos) << help;
    std::ifstream in(ZANTOR_SOURCE_DIR "/docs/development.md");
    std::stringstream docs;
    docs << in.rdbuf();
    // The docs indent it by four spaces, as a block of code.
    std::string indented;
    std::istringstream lines(usage);
    for (std::string line; std::getline(lines, line);) indented += "    " + line + "\n";
    EXPECT_NE(docs.str().find(indented), std::string::npos)
        << "docs/development.md's runner usage should read:\n"
        << indented;
}

}  // namespace
