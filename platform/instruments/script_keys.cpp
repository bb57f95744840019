// KEY words of the key scripts: the runner reads them, the window writes them.
#include <cctype>
#include <cstdlib>

#include "instruments/script.h"

namespace {

struct named_key {
    const char* name;
    script_key key;
};

// Character codes as DOS gives them and the PC keyboard's scan codes.
constexpr named_key named_keys[] = {
    {"Enter", {13, 0x1C}}, {"Esc", {27, 0x01}}, {"Space", {32, 0x39}}, {"Up", {0, 72}},
    {"Down", {0, 80}},     {"Left", {0, 75}},   {"Right", {0, 77}},    {"Backspace", {8, 0x0E}},
    {"Tab", {9, 0x0F}},    {"Home", {0, 71}},   {"End", {0, 79}},      {"PgUp", {0, 73}},
    {"PgDn", {0, 81}},     {"Ins", {0, 82}},    {"Del", {0, 83}},
};

}  // namespace

bool parse_script_key(const std::string& word, script_key& key) {
    for (const auto& k : named_keys) {
        if (word == k.name) {
            key = k.key;
            return true;
        }
    }
    std::uint64_t n = 0;
    if (word.rfind("code:", 0) == 0 && parse_script_number(word.substr(5), n) && n <= 255) {
        key = script_key{static_cast<std::uint8_t>(n), 0};
        return true;
    }
    if (word.rfind("ext:", 0) == 0 && parse_script_number(word.substr(4), n) && n <= 255) {
        key = script_key{0, static_cast<std::uint8_t>(n)};
        return true;
    }
    if (word.size() == 1 && word[0] > 32 && word[0] < 127) {
        key = script_key{static_cast<std::uint8_t>(word[0]), 0};
        return true;
    }
    return false;
}

std::string script_key_word(script_key key) {
    for (const auto& k : named_keys)
        if (k.key.ascii == key.ascii && k.key.scan == key.scan) return k.name;
    // '#' would start a comment.
    if (key.scan == 0 && key.ascii > 32 && key.ascii < 127 && key.ascii != '#')
        return std::string(1, static_cast<char>(key.ascii));
    if (key.ascii == 0) return "ext:" + std::to_string(key.scan);
    return "code:" + std::to_string(key.ascii);
}

bool parse_script_number(const std::string& text, std::uint64_t& value) {
    if (text.empty() || text.size() > 18) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return true;
}
