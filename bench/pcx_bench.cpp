// Decoding the sprite sheet with load_pcx, against merely reading the same bytes through the
// same platform calls: the header in one request, then one one-byte request per byte up to
// the end of row 199. BM_pcx_decode_over_read measures both in turn in one run and reports
// decode_over_read, the decoder's time as a multiple of the reading alone. Measured at about
// 1.3 when this was written: the one-byte reads are most of load_pcx's cost.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "gfx/pcx.h"
#include "gfx/screen.h"
#include "platform.h"

namespace {

std::array<std::uint8_t, 64000> back;

// Runs the benchmarks in the run folder, where the build puts BIN/BG.PCX, drawing into a
// back buffer. Returns the number of pixel bytes in the file (all but header and palette).
std::uint32_t prepare() {
    static const std::uint32_t pixel_bytes = [] {
        std::filesystem::current_path(ZANTOR_RUN_DIR);
        screen_buffer = back.data();
        const auto size = std::filesystem::file_size("BIN/BG.PCX");
        return static_cast<std::uint32_t>(size - 128 - 769);
    }();
    return pixel_bytes;
}

void read_only(std::uint32_t pixel_bytes) {
    const std::int16_t fd = dos_open_read("BIN\\BG.PCX");
    if (fd < 0) std::abort();
    std::uint8_t header[128];
    load_pcx_part(fd, header, sizeof header);
    std::uint8_t b = 0;
    for (std::uint32_t i = 0; i < pixel_bytes; ++i) dos_read(fd, &b, 1);
    benchmark::DoNotOptimize(b);
    dos_close(fd);
}

void BM_pcx_load(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        load_pcx();
        benchmark::DoNotOptimize(sprite_data[0]);
    }
}
BENCHMARK(BM_pcx_load);

void BM_pcx_read_only(benchmark::State& state) {
    const std::uint32_t pixel_bytes = prepare();
    for (auto _ : state) read_only(pixel_bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * pixel_bytes);
}
BENCHMARK(BM_pcx_read_only);

void BM_pcx_decode_over_read(benchmark::State& state) {
    using clock = std::chrono::steady_clock;
    const std::uint32_t pixel_bytes = prepare();
    clock::duration reading{}, decoding{};
    for (auto _ : state) {
        const auto t0 = clock::now();
        read_only(pixel_bytes);
        const auto t1 = clock::now();
        load_pcx();
        const auto t2 = clock::now();
        reading += t1 - t0;
        decoding += t2 - t1;
    }
    const double r = std::chrono::duration<double>(reading).count();
    const double d = std::chrono::duration<double>(decoding).count();
    state.counters["decode_over_read"] = r > 0 ? d / r : 0;
}
BENCHMARK(BM_pcx_decode_over_read);

}  // namespace
