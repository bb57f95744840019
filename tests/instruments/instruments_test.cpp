// The instruments' table is the one list the backends and the docs are made from: the docs'
// table is the table's own, and each row is named where each backend looks for it.
#include "instruments/instruments.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

constexpr const char* docs_path = ZANTOR_SOURCE_DIR "/docs/development.md";
constexpr const char* begin_marker = "<!-- The instruments' table, made from their table in code";
constexpr const char* end_marker = "<!-- End of the instruments' table -->";

TEST(instruments, the_docs_table_is_the_one_made_from_the_table_in_code) {
    std::ifstream in(docs_path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string docs = text.str();
    const std::size_t begin = docs.find(begin_marker);
    const std::size_t end = docs.find(end_marker);
    ASSERT_NE(begin, std::string::npos) << docs_path << " has no instruments' table";
    ASSERT_NE(end, std::string::npos) << docs_path << " has no end to its instruments' table";
    const std::size_t first = docs.find('\n', begin) + 1;
    const std::string expected = instruments_markdown();
    // The table as it should read, for pasting between the markers.
    std::ofstream(ZANTOR_BINARY_DIR "/instruments.md") << expected;
    EXPECT_EQ(docs.substr(first, end - first), expected)
        << "paste " ZANTOR_BINARY_DIR "/instruments.md between the markers in " << docs_path;
}

TEST(instruments, each_row_has_a_name_of_its_own_in_every_backend) {
    const struct {
        const char* name;
        const char* variable;
    } cases[] = {
        {"trace", "ZANTOR_TRACE"},
        {"step-log", "ZANTOR_STEP_LOG"},
        {"record", "ZANTOR_RECORD"},
    };
    for (const auto& c : cases) {
        const instrument* row = nullptr;
        for (std::size_t i = 0; i < instrument_count; ++i)
            if (std::string(instruments[i].name) == c.name) row = &instruments[i];
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(instrument_variable(*row), c.variable);
    }
    std::set<std::string> names;
    std::set<std::string> suffixes;
    for (std::size_t i = 0; i < instrument_count; ++i) {
        EXPECT_TRUE(names.insert(instruments[i].name).second) << instruments[i].name;
        EXPECT_TRUE(suffixes.insert(instruments[i].suffix).second) << instruments[i].suffix;
    }
}

}  // namespace
