// KEY words of the key scripts: the runner reads them, the window and the page write them.
#include <cctype>
#include <cstdlib>

#include "instruments/script.h"

// Names go first, and a word of one character has no branch of its own here, so it too must be
// known to pc_key_named. The 255 limit keeps the casts whole: code:256 is refused rather than
// wrapping to 0.
bool parse_script_key(const std::string& word, script_key& key) {
    if (pc_key_named(word.c_str(), key)) return true;
    std::uint64_t n = 0;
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
    // With no character code only the scan code tells the key: 0 and 200 give ext:200.
    if (key.ascii == 0) return "ext:" + std::to_string(key.scan);
    return "code:" + std::to_string(key.ascii);
}

bool parse_script_number(const std::string& text, std::uint64_t& value) {
    // Eighteen digits stay below 10^18, so strtoull cannot overflow; on failure `value` is left as
    // it was.
    if (text.empty() || text.size() > 18) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return true;
}
