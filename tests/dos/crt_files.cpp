// A DOS test program for the C runtime the installer stands on: streams in each mode, create
// only where nothing is, commit, rename over an existing file, remove, directories, and
// formatted output. It prints one line per result; crt_test.sh holds what each must say.
#include <cstdint>

#include "platform.h"

namespace {

void say(const char* what, bool ok) {
    crt_printf("%s: %s\n", what, ok ? "yes" : "no");
}

bool put(const char* path, const char* mode, const char* text) {
    crt_file* f = crt_fopen(path, mode);
    if (!f) return false;
    std::size_t n = 0;
    while (text[n]) ++n;
    const bool wrote = crt_fwrite(text, 1, n, f) == n;
    return crt_fclose(f) == 0 && wrote;
}

// The file's first bytes as text, or "(none)" when it cannot be opened.
void show(const char* what, const char* path, const char* mode) {
    char text[32];
    crt_file* f = crt_fopen(path, mode);
    if (!f) {
        crt_printf("%s: (none)\n", what);
        return;
    }
    const std::size_t n = crt_fread(text, 1, sizeof text - 1, f);
    text[n] = '\0';
    crt_printf("%s: %s (error %d)\n", what, text, crt_ferror(f));
    crt_fclose(f);
}

}  // namespace

int main() {
    crt_file* f = crt_fopen_new("NEW.TXT");
    say("create new", f != nullptr);
    if (f) {
        say("write", crt_fwrite("abc", 1, 3, f) == 3);
        say("commit", crt_fcommit(f) == 0);
        say("close", crt_fclose(f) == 0);
    }
    say("create new over a file", crt_fopen_new("NEW.TXT") != nullptr);
    say("append", put("NEW.TXT", "ab", "de"));
    show("read back", "NEW.TXT", "rb");
    show("open read/write", "NEW.TXT", "r+b");
    show("read/write, no file", "NONE.TXT", "r+b");
    show("read, no file", "NONE.TXT", "rb");
    say("write old", put("OLD.TXT", "wb", "old"));
    say("rename over old", crt_rename("NEW.TXT", "OLD.TXT") == 0);
    show("renamed", "OLD.TXT", "rb");
    show("old name", "NEW.TXT", "rb");
    say("write other", put("OTHER.TXT", "wb", "other"));
    say("rename, no file", crt_rename("NONE.TXT", "OTHER.TXT") == 0);
    show("left in place", "OTHER.TXT", "rb");
    say("name taken", crt_name_taken("OLD.TXT"));
    say("name taken, no file", crt_name_taken("NONE.TXT"));
    say("remove", crt_remove("OLD.TXT") == 0);
    say("remove again", crt_remove("OLD.TXT") == 0);
    say("make directory", dos_make_directory("SUB"));
    say("make it again", dos_make_directory("SUB"));
    say("name taken, a directory", crt_name_taken("SUB"));
    say("name taken, no path", crt_name_taken("NODIR\\NONE.TXT"));
    show("open a directory", "SUB", "rb");
    say("open a directory to write", crt_fopen("SUB", "wb") != nullptr);

    char line[64];
    const int n = crt_snprintf(line, sizeof line, "%d|%ld|%s|%5d|%-3d|%05d|%u|%x|%c|%%", -42,
                               1234567890L, "text", 7, 8, -9, 40000u, 0xBEEFu, 'z');
    crt_printf("format: %s (%d)\n", line, n);
    const int cut = crt_snprintf(line, 4, "%s", "abcdef");
    crt_printf("cut: %s (%d)\n", line, cut);
    return 3;
}
