// KEY words and lines of the key scripts: the runner reads them, the recorder writes them.
#include <cctype>
#include <cstdlib>

#include "input/script.h"

bool parse_script_key(const std::string& word, script_key& key) {
    // Names come first, so the numeric forms are tried only for a word that pc_key_named does not
    // know.
    if (pc_key_named(word.c_str(), key)) return true;
    std::uint64_t n = 0;
    // Searching from position 0 only makes this a test for the prefix. "code:13" gives {13, 0};
    // "code:256" is a valid number but too large for the byte, so it ends as false.
    if (word.rfind("code:", 0) == 0 && parse_script_number(word.substr(5), n) && n <= 255) {
        key = script_key{static_cast<std::uint8_t>(n), 0};
        return true;
    }
    if (word.rfind("ext:", 0) == 0 && parse_script_number(word.substr(4), n) && n <= 255) {
        key = script_key{0, static_cast<std::uint8_t>(n)};
        return true;
    }
    return false;
}

std::string script_key_word(script_key key) {
    if (const char* name = pc_key_name(key)) return name;
    // '#' would start a comment.
    if (key.scan == 0 && key.ascii > 32 && key.ascii < 127 && key.ascii != '#')
        return std::string(1, static_cast<char>(key.ascii));
    // With no character code only the scan code can tell the key: an unnamed {0, 200} becomes
    // "ext:200".
    if (key.ascii == 0) return "ext:" + std::to_string(key.scan);
    return "code:" + std::to_string(key.ascii);
}

std::string script_line_text(const script_line& line) {
    std::string text = line.when == script_when::on_wait          ? std::string("wait")
                       : line.when == script_when::after_previous ? "+" + std::to_string(line.ticks)
                                                                  : std::to_string(line.ticks);
    // A stall line ends here, without the keys it may hold.
    if (line.stall > 0) return text + " stall " + std::to_string(line.stall);
    for (const script_key key : line.keys) text += " " + script_key_word(key);
    return text;
}

std::string script_time_text(std::int64_t start_seconds) {
    return "time " + std::to_string(start_seconds);
}

bool parse_script_number(const std::string& text, std::uint64_t& value) {
    // Eighteen digits stay below 10^18, which fits in 64 bits, so strtoull cannot overflow. On
    // failure `value` is left as it was.
    if (text.empty() || text.size() > 18) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return true;
}
