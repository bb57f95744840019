// The machine as the game and the installer see it: the PC's BIOS, video memory, timer and
// speaker, and the DOS and C runtime services they call. Nothing under game/ or setup/
// touches the host any other way. Four backends stand behind this header: a headless one with
// a virtual clock and scripted keys, a window and a page with real time and sound, and DOS on
// a real (or emulated) PC.
//
// Time: the BIOS tick (1193182 / 65536 Hz) is derived from the backend's clock, never
// counted. The user timer tick handler (vector 1Ch) runs once per tick on the program's own
// thread, at the services that poll or wait (the tick word, the key test, the key read), so
// it never splits the main line's work in the middle.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "far.h"

// ---- Facts of the PC ------------------------------------------------------------------

// The interval timer's input clock: timer channel 2 sounds pit_input_hz / count Hz, and the
// BIOS tick comes every pit_counts_per_tick counts of it (about 18.2065 a second).
constexpr std::uint32_t pit_input_hz = 1193182;
constexpr std::uint32_t pit_counts_per_tick = 65536;

// The BIOS tick count runs from 0 at midnight to this, then starts again.
constexpr std::uint32_t bios_ticks_per_day = 0x1800B0;

// The codes DOS gives for the keys the programs and the platform name: the character code, or 0
// for an extended key, whose scan code follows on the next read. The one table of them; the
// platform's key names (input/pc_keys.h) are made from these.
constexpr std::uint8_t char_backspace = 8;
constexpr std::uint8_t char_tab = 9;
constexpr std::uint8_t char_enter = 13;
constexpr std::uint8_t char_esc = 27;
constexpr std::uint8_t char_space = 32;
constexpr std::uint8_t scan_esc = 0x01;
constexpr std::uint8_t scan_backspace = 0x0E;
constexpr std::uint8_t scan_tab = 0x0F;
constexpr std::uint8_t scan_y = 0x15;
constexpr std::uint8_t scan_enter = 0x1C;
constexpr std::uint8_t scan_space = 0x39;
constexpr std::uint8_t scan_f1 = 0x3B;  // F1 to F10 follow one another
constexpr std::uint8_t scan_home = 0x47;
constexpr std::uint8_t scan_up = 0x48;
constexpr std::uint8_t scan_page_up = 0x49;
constexpr std::uint8_t scan_left = 0x4B;
constexpr std::uint8_t scan_right = 0x4D;
constexpr std::uint8_t scan_end = 0x4F;
constexpr std::uint8_t scan_down = 0x50;
constexpr std::uint8_t scan_page_down = 0x51;
constexpr std::uint8_t scan_insert = 0x52;
constexpr std::uint8_t scan_delete = 0x53;

// ---- Start-up -------------------------------------------------------------------------

// Prepares the backend, which takes its options from the arguments: the headless runner's and
// the window's command lines (the page and DOS have none to read). Called once, first thing
// in main.
void platform_start(int argc, char** argv);

// ---- PC hardware and BIOS -----------------------------------------------------------

constexpr std::uint8_t video_mode_13h = 0x13;   // 320 x 200, 256 colours
constexpr std::uint8_t video_mode_text = 0x03;  // 80 x 25 colour text

// The screen of mode 13h, one byte a pixel.
constexpr std::int16_t mode_13h_width = 320;
constexpr std::int16_t mode_13h_height = 200;
constexpr std::uint16_t mode_13h_bytes = mode_13h_width * mode_13h_height;

// BIOS video service, function 00h. Mode 13h clears the frame memory to colour 0 and
// loads the default palette.
void bios_set_video_mode(std::uint8_t mode);

// The frame memory of mode 13h: mode_13h_bytes, pixel (x, y) at offset y * mode_13h_width + x.
far_ptr bios_frame_memory();

// The ROM's 8 x 8 font: 128 glyphs, 8 bytes each, top row first, bit 7 leftmost.
far_cptr bios_font_table();

// The low word of the BIOS count of ticks since midnight (0040:006Ch). Reading it is a
// poll: tick handlers that are due run first, and the second reading in a row that finds the
// word unmoved waits for the next tick instead of spinning.
std::uint16_t bios_tick_word();

// I/O ports: 42h (timer channel 2 data), 43h (timer control), 61h (speaker gate).
void port_out(std::uint16_t port, std::uint8_t value);
std::uint8_t port_in(std::uint16_t port);

// ---- DOS ------------------------------------------------------------------------------

// An interrupt handler. A handler on vector 1Ch chains to the one it replaced by calling it.
// Vector 23h (Ctrl+Break) is called when the user asks the program to end: the window's
// close button, Ctrl+C, SIGTERM or SIGHUP. With nothing installed there, the program ends
// with status 0.
using interrupt_handler = void (*)();

constexpr std::uint8_t vector_user_tick = 0x1C;
constexpr std::uint8_t vector_ctrl_break = 0x23;

interrupt_handler dos_get_vect(std::uint8_t vector);
void dos_set_vect(std::uint8_t vector, interrupt_handler handler);

// Function 07h: waits for a key and returns one code. An extended key gives 0, then its scan
// code on the next read.
std::uint8_t dos_read_key();

// Function 0Bh: non-zero when a key can be read without waiting. Never waits.
std::uint8_t dos_key_waiting();

// Files, read only, untranslated. Paths are DOS paths ("BIN\BG.PCX", "C:\BEXUM").
// Open gives a handle, or a negative value on failure; read gives the byte count, 0 at the
// end of the file, negative on error, and leaves the buffer untouched when it delivers nothing.
std::int16_t dos_open_read(const char* path);
std::int16_t dos_read(std::int16_t handle, void* buffer, std::uint16_t count);
void dos_close(std::int16_t handle);

// Function 39h. True when the directory was made; false when it could not be, an existing
// directory included.
bool dos_make_directory(const char* path);

// A block outside the program's data, or null when there is too little memory.
far_ptr dos_alloc(std::uint16_t bytes);
void dos_free(far_ptr block);

// ---- C runtime ------------------------------------------------------------------------

// Seconds since 1 January 1970.
std::int32_t crt_time();

// The same generator on every build: seeded with 16 bits, gives 0 to 32767.
void crt_srand(std::uint16_t seed);
std::int16_t crt_rand();

[[noreturn]] void crt_exit(int status);

int crt_snprintf(char* buffer, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int crt_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void crt_strcpy(char* dst, const char* src);

// Buffered file streams with the C library's meaning of mode and results.
struct crt_file;
crt_file* crt_fopen(const char* path, const char* mode);
std::size_t crt_fread(void* buffer, std::size_t size, std::size_t count, crt_file* file);
std::size_t crt_fwrite(const void* buffer, std::size_t size, std::size_t count, crt_file* file);
int crt_ferror(crt_file* file);
int crt_fclose(crt_file* file);
int crt_remove(const char* path);
// Gives `from` the name `to`, replacing a file already at `to` (where the system's rename
// refuses an existing name, as DOS's does, the old file is removed first).
int crt_rename(const char* from, const char* to);
// Creates `path` afresh for writing, untranslated, only where nothing of that name exists yet,
// a link included (it is never followed); null otherwise (DOS function 5Bh, create new file).
crt_file* crt_fopen_new(const char* path);
// Whether anything has the name `path`: a file, a directory, or a link, which is not followed
// (DOS function 43h, get attributes); true also where that cannot be told. Creates nothing.
bool crt_name_taken(const char* path);
// Writes out what is buffered and has the system put the file on its disk (on DOS, function
// 68h, commit file); 0 on success.
int crt_fcommit(crt_file* file);
