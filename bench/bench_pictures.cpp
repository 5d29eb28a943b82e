// The picture loader on 100-megapixel GIFs (11648 x 8736) brought down to a 1920 x 1080 screen:
// runs of one colour (the crafted picture, a few kB) and soft bands of 256 colours, which code
// as a photograph-like GIF does (a few codes per row of each entry), plain and interlaced.
// Target: under 2 s each. Beside them, a 64 x 64 JPEG with a colour profile in 1,030 parts of
// 64 kB, numbered 1 to 255 over and over (a 67 MB file): target well under a second. Runs on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "BenchApp.h"
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/Pictures.h"
#include "fakes/CraftedPictures.h"

namespace {

namespace fs = std::filesystem;
constexpr int kWidth = 11648, kHeight = 8736;

// A GIF of soft diagonal bands over a ramp of 256 colours, in the interlaced order when asked.
std::string BandsGif(bool interlaced) {
    std::vector<unsigned char> indices;
    indices.reserve(static_cast<std::size_t>(kWidth) * kHeight);
    const auto row = [&](int y) {
        for (int x = 0; x < kWidth; ++x) indices.push_back(static_cast<unsigned char>((x / 37 + y / 23) % 256));
    };
    if (interlaced) {
        for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
            for (int y = start; y < kHeight; y += step) row(y);
    } else {
        for (int y = 0; y < kHeight; ++y) row(y);
    }
    std::string s = "GIF89a";
    crafted::PutLe16(s, kWidth);
    crafted::PutLe16(s, kHeight);
    s += '\xF7';
    s += std::string(2, '\0');
    for (int i = 0; i < 256; ++i) s += {static_cast<char>(i), static_cast<char>(255 - i), static_cast<char>(i / 2)};
    s += ',';
    crafted::PutLe16(s, 0);
    crafted::PutLe16(s, 0);
    crafted::PutLe16(s, kWidth);
    crafted::PutLe16(s, kHeight);
    s += interlaced ? '\x40' : '\0';
    s += '\x08';
    return s + crafted::GifLzw(indices, 8) + ';';
}

void ReadFile(benchmark::State& state, const std::string& name, const std::string& bytes) {
    bench::App();
    const fs::path path = fs::temp_directory_path() / ("orv-bench-" + std::to_string(QCoreApplication::applicationPid()) + name);
    std::ofstream(path, std::ios::binary) << bytes;
    for (auto _ : state) {
        const QImage image = orv::ReadPicture(path.string(), QSize(1920, 1080));
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["file MB"] = static_cast<double>(bytes.size()) / 1e6;
    fs::remove(path);
}

void BM_GifRuns(benchmark::State& state) { ReadFile(state, "runs.gif", crafted::Gif(kWidth, kHeight)); }
void BM_GifRunsInterlaced(benchmark::State& state) { ReadFile(state, "runs-i.gif", crafted::Gif(kWidth, kHeight, true)); }
void BM_GifBands(benchmark::State& state) {
    static const std::string bytes = BandsGif(false);
    ReadFile(state, "bands.gif", bytes);
}
void BM_GifBandsInterlaced(benchmark::State& state) {
    static const std::string bytes = BandsGif(true);
    ReadFile(state, "bands-i.gif", bytes);
}

void BM_JpegProfileParts(benchmark::State& state) {
    const std::string jpeg = crafted::Jpeg(64, 64, false, {{2, 2}, {1, 1}, {1, 1}}, 1);
    ReadFile(state, "profile.jpg", crafted::WithSegments(jpeg, crafted::IccProfileParts(1030, 65519)));
}

BENCHMARK(BM_GifRuns)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GifRunsInterlaced)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GifBands)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GifBandsInterlaced)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JpegProfileParts)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
