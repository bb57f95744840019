// The C runtime on DOS: the memory routines the compiler calls, a small stdio over DOS handles,
// and the exit.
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

void crt_strcpy(char* dst, const char* src) {
    while ((*dst++ = *src++) != '\0') {
    }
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
        dos_write_handle(file->handle, buffer, static_cast<std::uint16_t>(total), failed);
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

// ---- Exit -----------------------------------------------------------------------------------

void crt_exit(int status) {
    dos_restore_vectors();
    for (;;) {
        dos_regs r;
        r.ax = static_cast<std::uint16_t>(0x4C00 | (status & 0xFF));
        dos_call(r);
    }
}
