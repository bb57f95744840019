// Formatted output on DOS: %d, %i, %u, %x, %ld, %lu, %lx, %s, %c, %%, with a width and 0 or -,
// into a buffer or onto standard output.
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "dos/dos_int.h"
#include "platform.h"

namespace {

// Where formatted characters go. `length` counts what the format produced, stored or not, so it
// can pass `size`.
struct sink {
    char* buffer;
    std::size_t size;
    std::size_t length;
};

void put(sink& out, char c) {
    // Stores only while a byte stays free for the terminator: with size 8, indexes 0 to 6 take
    // characters. A size of 0 stores nothing.
    if (out.length + 1 < out.size) out.buffer[out.length] = c;
    ++out.length;
}

// For -42 in width 6 with zeros, the sign goes out first, leaving length 2 and width 5, so three
// zeros follow: -00042. Text longer than the width is written whole.
void put_padded(sink& out, const char* text, int length, int width, bool left, char pad) {
    // Zeros go between a sign and the digits.
    if (pad == '0' && !left && length > 0 && text[0] == '-') {
        put(out, '-');
        ++text;
        --length;
        --width;
    }
    if (!left)
        for (int i = length; i < width; ++i) put(out, pad);
    for (int i = 0; i < length; ++i) put(out, text[i]);
    // Spaces even when `pad` is '0', since zeros after the digits would change the number.
    if (left)
        for (int i = length; i < width; ++i) put(out, ' ');
}

// Returns the full length even when the buffer cut the text short. An unknown conversion, or a %
// that ends the format, gives -1 and leaves the buffer unterminated.
int format(sink& out, const char* f, va_list args) {
    for (; *f; ++f) {
        if (*f != '%') {
            put(out, *f);
            continue;
        }
        ++f;
        bool left = false;
        char pad = ' ';
        // Takes every leading 0 as a flag, so in %05d the pad becomes '0' and the width 5.
        for (; *f == '-' || *f == '0'; ++f) {
            if (*f == '-') left = true;
            if (*f == '0') pad = '0';
        }
        int width = 0;
        for (; *f >= '0' && *f <= '9'; ++f) width = width * 10 + (*f - '0');
        const bool is_long = *f == 'l';
        if (is_long) ++f;
        // Room for the longest number, -2147483648, at 11 characters.
        char digits[12];
        int n = 0;
        switch (*f) {
            case 'd':
            case 'i':
            case 'u':
            case 'x': {
                // long and int are both 32 bits here, so one read serves both.
                (void)is_long;
                const std::int32_t v = va_arg(args, std::int32_t);
                const bool is_signed = *f == 'd' || *f == 'i';
                const std::uint32_t base = *f == 'x' ? 16 : 10;
                // Negating as unsigned also holds for the lowest value: -2147483648 becomes
                // 2147483648, which a signed int cannot hold.
                std::uint32_t magnitude = is_signed && v < 0 ? 0u - static_cast<std::uint32_t>(v)
                                                             : static_cast<std::uint32_t>(v);
                char reversed[11];
                int r = 0;
                // Digits come out lowest first and are turned round below; testing at the end lets
                // 0 print one digit.
                do {
                    reversed[r++] = "0123456789abcdef"[magnitude % base];
                    magnitude /= base;
                } while (magnitude != 0);
                if (is_signed && v < 0) digits[n++] = '-';
                while (r > 0) digits[n++] = reversed[--r];
                put_padded(out, digits, n, width, left, pad);
                break;
            }
            case 's': {
                const char* s = va_arg(args, const char*);
                if (!s) s = "(null)";
                int length = 0;
                while (s[length]) ++length;
                put_padded(out, s, length, width, left, ' ');
                break;
            }
            case 'c':
                digits[0] = static_cast<char>(va_arg(args, int));
                put_padded(out, digits, 1, width, left, ' ');
                break;
            case '%':
                put(out, '%');
                break;
            default:
                return -1;
        }
    }
    // Ends the text after its last character, or in the last byte when it was cut.
    if (out.size > 0) out.buffer[out.length < out.size ? out.length : out.size - 1] = '\0';
    return static_cast<int>(out.length);
}

}  // namespace

int crt_snprintf(char* buffer, std::size_t size, const char* f, ...) {
    va_list args;
    va_start(args, f);
    sink out{buffer, size, 0};
    const int n = format(out, f, args);
    va_end(args);
    return n;
}

// Standard output in DOS text form: every line ends in CR LF.
int crt_printf(const char* f, ...) {
    char line[256];
    va_list args;
    va_start(args, f);
    sink out{line, sizeof line, 0};
    const int n = format(out, f, args);
    va_end(args);
    // Must come before the loop below, which relies on a terminator that a failed format does not
    // write.
    if (n < 0) return n;
    // At most 255 characters come from `line`, and each may become two.
    char text[2 * sizeof line];
    std::uint16_t length = 0;
    for (int i = 0; line[i]; ++i) {
        if (line[i] == '\n') text[length++] = '\r';
        text[length++] = line[i];
    }
    bool failed = false;
    dos_write_handle(1, text, length, failed);
    return failed ? -1 : n;
}
