// Every instrument that writes a file, in one table: the runner's --NAME FILE, the window's
// ZANTOR_NAME=FILE and the page's ?NAME=1 (the file then offered for download) all attach from
// it, and the usage texts, --help and the developers' docs are made from it. A new instrument
// is its own file and one row here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The backends an instrument makes sense on.
enum : unsigned { on_runner = 1, on_window = 2, on_page = 4 };

// What the backend attaching an instrument tells it of itself.
struct instrument_context {
    std::uint64_t (*clock_ns)();  // the machine's clock, paused time left out
    std::uint64_t start_ns;       // the host's monotonic clock at the machine clock's zero
    std::int64_t start_seconds;   // the clock at start, in seconds since 1970
};

struct instrument {
    const char* name;     // "trace": --trace, ZANTOR_TRACE, ?trace=1
    const char* summary;  // what it writes, in a line of --help
    const char* details;  // the same in full, for the docs' table (Markdown)
    const char* suffix;   // the page's download is named zantor-DATE-TIME and this
    unsigned backends;    // where it makes sense: on_runner | on_window | on_page
    // It records the keys for the runner to replay: the backend then counts its clock from
    // start_seconds, as the runner will, and holds keys to tick starts (input/key_hold.h).
    bool records_keys;
    // Writes into the file at `path` from now on; false with `error` saying why it cannot.
    bool (*attach)(const char* path, const instrument_context& context, std::string& error);
    // Once the program has ended: false when the file could not be written whole, with
    // `error` saying why (left empty when the instrument said so itself as it happened).
    bool (*written)(std::string& error);
};

extern const instrument instruments[];
extern const std::size_t instrument_count;

// The name in a window's environment: ZANTOR_ and the name in capitals, '-' as '_'.
std::string instrument_variable(const instrument& row);

// Attaches `row` writing to `path`, and keeps it for instruments_written. False with `error`
// saying why it cannot.
bool instrument_attach(const instrument& row, const char* path, const instrument_context& context,
                       std::string& error);

// Once the program has ended: each attached instrument whose file is not whole is named on
// standard error after `program`. True when every file was written whole.
bool instruments_written(const char* program);

// The docs' table of the instruments, in Markdown: a row each, with where it is available.
std::string instruments_markdown();
