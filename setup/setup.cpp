// The installer: makes C:\BEXUM and C:\BEXUM\BIN and copies the game program and its
// background image there from fixed paths on drive A:, one line on standard output per step.
// A failed step is reported and the next one follows; the exit status is always 0.
//
// A copy never damages a file that stood at its destination: it goes into a temporary file
// in the destination's folder, named as the destination with its last character replaced by
// '$' (ZANTOR.EX$, BG.PC$, still 8.3 names), and is renamed over the destination only once
// every byte was read, every byte written and put on the disk, and both files closed without
// error. Any other outcome removes the temporary and leaves the old file as it was.
//
// The temporary is only ever a file this run created: it is made where no file of its name
// exists (a link included, which is never followed), and where one does, under the next of
// ZANTOR.E$1 ... ZANTOR.E$9, so a file of the user's that has such a name is left alone.
#include <cstdint>

#include "platform.h"

namespace {

constexpr int path_size = 128;

void createDirectory(const char* directory) {
    if (!dos_make_directory(directory)) crt_printf("Error creating directory: %s\n", directory);
}

constexpr int temporary_names = 10;

// The name of the temporary to try after `attempt` others were taken: the destination with
// its last character replaced by '$', then by a digit after a '$'.
void temporaryBeside(const char* destination, int attempt, char* temporary) {
    crt_strcpy(temporary, destination);
    int end = 0;
    while (temporary[end] != '\0') ++end;
    if (end == 0) return;
    if (attempt == 0) {
        temporary[end - 1] = '$';
        return;
    }
    temporary[end - 1] = static_cast<char>('0' + attempt);
    const char before = end >= 2 ? temporary[end - 2] : '\\';
    if (before != '.' && before != '\\' && before != ':') temporary[end - 2] = '$';
}

// Creates the temporary under the first of its names that is free; null when none could be.
crt_file* createTemporary(const char* destination, char* temporary) {
    for (int attempt = 0; attempt < temporary_names; ++attempt) {
        temporaryBeside(destination, attempt, temporary);
        if (crt_file* file = crt_fopen_new(temporary)) return file;
    }
    return nullptr;
}

// A read-only file, a directory or a dangling link at the destination may not be replaced,
// as opening it for writing would refuse it. An existing file is opened for update and a free
// name only looked up: neither creates anything, so a run stopped at any moment leaves
// nothing under the destination's name that was not there, not even an empty file.
bool destinationWritable(const char* destination) {
    if (crt_file* dest = crt_fopen(destination, "r+b")) {
        crt_fclose(dest);
        return true;
    }
    return !crt_name_taken(destination);
}

void copyFile(const char* source, const char* destination) {
    std::uint8_t buffer[1024];
    char temporary[path_size];

    crt_file* src = crt_fopen(source, "rb");
    if (!src) {
        crt_printf("Error opening source file: %s\n", source);
        return;
    }
    crt_file* dest = createTemporary(destination, temporary);
    if (!dest) {
        crt_printf("Error opening destination file: %s\n", destination);
        crt_fclose(src);
        return;
    }

    bool readFailed = false;
    bool writeFailed = false;
    for (;;) {
        const std::uint16_t bytes =
            static_cast<std::uint16_t>(crt_fread(buffer, 1, sizeof buffer, src));
        if (crt_ferror(src)) {
            readFailed = true;
            break;
        }
        if (bytes == 0) break;
        if (crt_fwrite(buffer, 1, bytes, dest) != bytes) {
            writeFailed = true;
            break;
        }
    }
    if (crt_fclose(src) != 0) readFailed = true;
    // The copy is on the disk before it can replace the old file, so a power cut leaves one
    // or the other whole. The last block is written out here, so a full disk may show only
    // now, or as the file is closed.
    if (!readFailed && !writeFailed && crt_fcommit(dest) != 0) writeFailed = true;
    if (crt_fclose(dest) != 0) writeFailed = true;

    if (readFailed || writeFailed) {
        crt_remove(temporary);
        if (readFailed)
            crt_printf("Error reading source file: %s\n", source);
        else
            crt_printf("Error writing destination file: %s\n", destination);
        return;
    }
    if (!destinationWritable(destination)) {
        crt_remove(temporary);
        crt_printf("Error opening destination file: %s\n", destination);
        return;
    }
    if (crt_rename(temporary, destination) != 0) {
        crt_remove(temporary);
        crt_printf("Error writing destination file: %s\n", destination);
        return;
    }
    crt_printf("Copied: %s to %s\n", source, destination);
}

}  // namespace

int main() {
    char source[path_size];
    char destination[path_size];

    crt_printf("Starting to copy RUKO TAMBU files...\n");
    createDirectory("C:\\BEXUM");

    crt_strcpy(source, "A:\\files\\BEXUM\\ZANTOR.EXE");
    crt_strcpy(destination, "C:\\BEXUM\\ZANTOR.EXE");
    copyFile(source, destination);

    createDirectory("C:\\BEXUM\\BIN");

    crt_strcpy(source, "A:\\files\\BEXUM\\BIN\\BG.PCX");
    crt_strcpy(destination, "C:\\BEXUM\\BIN\\BG.PCX");
    copyFile(source, destination);

    crt_printf("RUKO TAMBU Setup to C Drive complete.\n");
    return 0;
}
