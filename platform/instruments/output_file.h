// The files the instruments write as a run goes (the trace, the sound log, a recording): opened
// without waiting for a FIFO's reader, and every failed write kept with its reason, so that a
// full disk is told rather than lost.
#pragma once

#include <cstdio>
#include <string>

struct output_file {
    std::FILE* f = nullptr;
    std::string path;
    std::string error;  // why the first write, or the close, failed; empty while all went
};

// Opens `path` for writing, created or emptied; false, with the reason in out.error, when it
// cannot be, a FIFO that nobody reads among them (refused at once rather than waited for).
bool output_open(const char* path, output_file& out);

// Notes `result`, what fputs, fputc or fprintf gave for a write to out.f; true while all went.
bool output_wrote(output_file& out, int result);

// Closes out.f; false, with the reason in out.error, when a write or the close failed.
bool output_close(output_file& out);
