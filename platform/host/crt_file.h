// A C runtime stream on a hosted system: the host's own buffered file.
#pragma once

#include <cstdio>

struct crt_file {
    std::FILE* f;
};
