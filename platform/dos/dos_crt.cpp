// The C runtime on DOS: the memory routines the compiler calls, formatted output, DOS files
// and a small stdio over DOS handles, the clock from DOS's date and time, and the exit.
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "dos/dos_int.h"
#include "platform.h"

void dos_restore_vectors();

extern "C" {

void* memset(void* dst, int value, std::size_t count) {
    auto* d = static_cast<std::uint8_t*>(dst);
    for (std::size_t i = 0; i < count; ++i) d[i] = static_cast<std::uint8_t>(value);
    return dst;
}

void* memcpy(void* dst, const void* src, std::size_t count) {
    auto* d = static_cast<std::uint8_t*>(dst);
    const auto* s = static_cast<const std::uint8_t*>(src);
    for (std::size_t i = 0; i < count; ++i) d[i] = s[i];
    return dst;
}

void* memmove(void* dst, const void* src, std::size_t count) {
    auto* d = static_cast<std::uint8_t*>(dst);
    const auto* s = static_cast<const std::uint8_t*>(src);
    if (d < s) {
        for (std::size_t i = 0; i < count; ++i) d[i] = s[i];
    } else {
        for (std::size_t i = count; i > 0; --i) d[i - 1] = s[i - 1];
    }
    return dst;
}

int memcmp(const void* a, const void* b, std::size_t count) {
    const auto* x = static_cast<const std::uint8_t*>(a);
    const auto* y = static_cast<const std::uint8_t*>(b);
    for (std::size_t i = 0; i < count; ++i)
        if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    return 0;
}

}  // extern "C"

namespace {

// ---- Formatted output: %d, %i, %u, %x, %ld, %lu, %lx, %s, %c, %%, with a width and 0 or - ----

struct sink {
    char* buffer;
    std::size_t size;
    std::size_t length;
};

void put(sink& out, char c) {
    if (out.length + 1 < out.size) out.buffer[out.length] = c;
    ++out.length;
}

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
    if (left)
        for (int i = length; i < width; ++i) put(out, ' ');
}

int format(sink& out, const char* f, va_list args) {
    for (; *f; ++f) {
        if (*f != '%') {
            put(out, *f);
            continue;
        }
        ++f;
        bool left = false;
        char pad = ' ';
        for (; *f == '-' || *f == '0'; ++f) {
            if (*f == '-') left = true;
            if (*f == '0') pad = '0';
        }
        int width = 0;
        for (; *f >= '0' && *f <= '9'; ++f) width = width * 10 + (*f - '0');
        const bool is_long = *f == 'l';
        if (is_long) ++f;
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
                std::uint32_t magnitude = is_signed && v < 0 ? 0u - static_cast<std::uint32_t>(v)
                                                             : static_cast<std::uint32_t>(v);
                char reversed[11];
                int r = 0;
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
    if (out.size > 0) out.buffer[out.length < out.size ? out.length : out.size - 1] = '\0';
    return static_cast<int>(out.length);
}

std::uint16_t write_handle(std::uint16_t handle, const void* data, std::uint16_t count,
                           bool& failed) {
    dos_regs r;
    r.ax = 0x4000;
    r.bx = handle;
    r.cx = count;
    r.dx = near_offset(data);
    const dos_regs out = dos_call(r);
    failed = out.carry;
    return out.carry ? 0 : out.ax;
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
    if (n < 0) return n;
    char text[2 * sizeof line];
    std::uint16_t length = 0;
    for (int i = 0; line[i]; ++i) {
        if (line[i] == '\n') text[length++] = '\r';
        text[length++] = line[i];
    }
    bool failed = false;
    write_handle(1, text, length, failed);
    return failed ? -1 : n;
}

void crt_strcpy(char* dst, const char* src) {
    while ((*dst++ = *src++) != '\0') {
    }
}

// ---- DOS files --------------------------------------------------------------------------

std::int16_t dos_open_read(const char* path) {
    dos_regs r;
    r.ax = 0x3D00;
    r.dx = near_offset(path);
    const dos_regs out = dos_call(r);
    return out.carry ? static_cast<std::int16_t>(-out.ax) : static_cast<std::int16_t>(out.ax);
}

std::int16_t dos_read(std::int16_t handle, void* buffer, std::uint16_t count) {
    if (count > 0x7FFF) count = 0x7FFF;  // the count comes back in a signed word
    dos_regs r;
    r.ax = 0x3F00;
    r.bx = static_cast<std::uint16_t>(handle);
    r.cx = count;
    r.dx = near_offset(buffer);
    const dos_regs out = dos_call(r);
    return out.carry ? static_cast<std::int16_t>(-out.ax) : static_cast<std::int16_t>(out.ax);
}

void dos_close(std::int16_t handle) {
    dos_regs r;
    r.ax = 0x3E00;
    r.bx = static_cast<std::uint16_t>(handle);
    dos_call(r);
}

bool dos_make_directory(const char* path) {
    dos_regs r;
    r.ax = 0x3900;
    r.dx = near_offset(path);
    return !dos_call(r).carry;
}

// ---- Streams: a DOS handle each, unbuffered, so every result is the system's own -----------

struct crt_file {
    std::uint16_t handle;
    bool open;
    bool error;
    bool at_end;
};

namespace {

crt_file files[4];

crt_file* take_file(const dos_regs& opened) {
    if (opened.carry) return nullptr;
    for (crt_file& f : files) {
        if (f.open) continue;
        f = crt_file{opened.ax, true, false, false};
        return &f;
    }
    dos_regs r;
    r.ax = 0x3E00;
    r.bx = opened.ax;
    dos_call(r);
    return nullptr;
}

dos_regs open_existing(const char* path, std::uint8_t access) {
    dos_regs r;
    r.ax = static_cast<std::uint16_t>(0x3D00 | access);
    r.dx = near_offset(path);
    return dos_call(r);
}

dos_regs create(const char* path, std::uint16_t function) {
    dos_regs r;
    r.ax = function;
    r.cx = 0;  // normal attributes
    r.dx = near_offset(path);
    return dos_call(r);
}

bool same(const char* a, const char* b) {
    for (; *a && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

}  // namespace

crt_file* crt_fopen(const char* path, const char* mode) {
    if (same(mode, "rb")) return take_file(open_existing(path, 0));
    if (same(mode, "r+b")) return take_file(open_existing(path, 2));
    if (same(mode, "wb")) return take_file(create(path, 0x3C00));
    if (same(mode, "ab")) {
        dos_regs opened = open_existing(path, 1);
        if (opened.carry && (opened.ax == 2)) opened = create(path, 0x3C00);  // not found
        crt_file* f = take_file(opened);
        if (f) {
            dos_regs r;
            r.ax = 0x4202;  // to the end
            r.bx = f->handle;
            dos_call(r);
        }
        return f;
    }
    return nullptr;
}

crt_file* crt_fopen_new(const char* path) {
    return take_file(create(path, 0x5B00));
}

std::size_t crt_fread(void* buffer, std::size_t size, std::size_t count, crt_file* file) {
    const std::size_t total = size * count;
    if (size == 0 || total == 0 || total > 0xFFFF) return 0;
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    std::size_t got = 0;
    while (got < total) {
        const std::int16_t n = dos_read(static_cast<std::int16_t>(file->handle), bytes + got,
                                        static_cast<std::uint16_t>(total - got));
        if (n < 0) file->error = true;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got < total && !file->error) file->at_end = true;
    return got / size;
}

std::size_t crt_fwrite(const void* buffer, std::size_t size, std::size_t count, crt_file* file) {
    const std::size_t total = size * count;
    if (size == 0 || total == 0) return 0;
    if (total > 0xFFFF) {
        file->error = true;
        return 0;
    }
    bool failed = false;
    const std::uint16_t n =
        write_handle(file->handle, buffer, static_cast<std::uint16_t>(total), failed);
    if (failed || n < total) file->error = true;  // a short write is a full disk
    return n / size;
}

int crt_ferror(crt_file* file) {
    return file->error ? 1 : 0;
}

int crt_fclose(crt_file* file) {
    dos_regs r;
    r.ax = 0x3E00;
    r.bx = file->handle;
    const bool failed = dos_call(r).carry;
    file->open = false;
    return failed ? -1 : 0;
}

// Nothing is buffered here, so committing is the system's own: function 68h.
int crt_fcommit(crt_file* file) {
    dos_regs r;
    r.ax = 0x6800;
    r.bx = file->handle;
    return dos_call(r).carry ? -1 : 0;
}

bool crt_name_taken(const char* path) {
    dos_regs r;
    r.ax = 0x4300;
    r.dx = near_offset(path);
    const dos_regs out = dos_call(r);
    // 2 and 3: no such file, no such path.
    return !out.carry || (out.ax != 2 && out.ax != 3);
}

int crt_remove(const char* path) {
    dos_regs r;
    r.ax = 0x4100;
    r.dx = near_offset(path);
    return dos_call(r).carry ? -1 : 0;
}

// DOS's rename (56h) refuses an existing name, so the file at `to` is removed first, once
// `from` is known to be there (43h, its attributes). A failure between the two steps leaves
// the complete new file under the name `from`.
int crt_rename(const char* from, const char* to) {
    dos_regs exists;
    exists.ax = 0x4300;
    exists.dx = near_offset(from);
    if (dos_call(exists).carry) return -1;
    crt_remove(to);
    dos_regs r;
    r.ax = 0x5600;
    r.dx = near_offset(from);
    r.di = near_offset(to);
    return dos_call(r).carry ? -1 : 0;
}

// ---- Clock and exit -------------------------------------------------------------------------

namespace {

// Days from 1 January 1970 to the given date of the proleptic Gregorian calendar.
std::int32_t days_since_1970(std::int32_t year, std::int32_t month, std::int32_t day) {
    year -= month <= 2 ? 1 : 0;
    const std::int32_t era = year / 400;
    const std::int32_t year_of_era = year - era * 400;
    const std::int32_t shifted_month = month > 2 ? month - 3 : month + 9;
    const std::int32_t day_of_year = (153 * shifted_month + 2) / 5 + day - 1;
    const std::int32_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

}  // namespace

// DOS's date and time, taken as UTC. The date is read again after the time, so that a
// midnight between the two readings cannot pair a new time with the old date.
std::int32_t crt_time() {
    dos_regs date;
    dos_regs time;
    dos_regs again;
    do {
        dos_regs r;
        r.ax = 0x2A00;
        date = dos_call(r);
        r.ax = 0x2C00;
        time = dos_call(r);
        r.ax = 0x2A00;
        again = dos_call(r);
    } while (again.dx != date.dx || again.cx != date.cx);
    const std::int32_t days = days_since_1970(date.cx, date.dx >> 8, date.dx & 0xFF);
    return days * 86400 + (time.cx >> 8) * 3600 + (time.cx & 0xFF) * 60 + (time.dx >> 8);
}

void crt_exit(int status) {
    dos_restore_vectors();
    for (;;) {
        dos_regs r;
        r.ax = static_cast<std::uint16_t>(0x4C00 | (status & 0xFF));
        dos_call(r);
    }
}
