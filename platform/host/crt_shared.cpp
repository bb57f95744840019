// The C runtime's formatted output, strings and stream reads and writes, the same on every
// hosted system; opening, committing and naming files are each host's own.
#include <cstdio>
#include <cstring>

#include "host/crt_file.h"
#include "platform.h"

int crt_snprintf(char* buffer, std::size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

int crt_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = std::vprintf(format, args);
    va_end(args);
    return n;
}

void crt_strcpy(char* dst, const char* src) {
    std::strcpy(dst, src);
}

std::size_t crt_fread(void* buffer, std::size_t size, std::size_t count, crt_file* file) {
    return std::fread(buffer, size, count, file->f);
}

std::size_t crt_fwrite(const void* buffer, std::size_t size, std::size_t count, crt_file* file) {
    return std::fwrite(buffer, size, count, file->f);
}

int crt_ferror(crt_file* file) {
    return std::ferror(file->f);
}

int crt_fclose(crt_file* file) {
    const int result = std::fclose(file->f);
    delete file;
    return result;
}
