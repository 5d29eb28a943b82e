// Two appliers of the display engine: the event picture applier loading a JPEG of about 1 MB
// (decode included), and the status bar applier on a bar whose settings are all on (two file
// tests, seven panels, the date and time refreshed). Target: the picture under 30 ms, the status
// bar under 100 microseconds. Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "BenchApp.h"
#include <QImage>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "../tests/display/TestHostForm.h"
#include "display/modCountdown.h"
#include "model/clsCountdown.h"
#include "support/Globals.h"

namespace {

namespace fs = std::filesystem;
namespace mc = orv::modCountdown;

using bench::App;

// A per-user data folder of the benchmark's own, with its working folder Temp.
struct DataFolder {
    fs::path root = fs::temp_directory_path() / ("orv-bench-appliers-" + std::to_string(QCoreApplication::applicationPid()));
    DataFolder() {
        fs::create_directories(root / "data" / "Temp");
        fs::create_directories(root / "app");
        orv::gsAppDataPath = (root / "data").string();
        orv::gsAppPath = (root / "app").string();
        orv::gsLanguageCode = "EN";
    }
    ~DataFolder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path Temp() const { return root / "data" / "Temp"; }
};

// A photograph-like JPEG of about 1 MB: smooth colour with grain, so it compresses as photos do.
std::uintmax_t WriteJpeg(const fs::path& path) {
    QImage image(2400, 1800, QImage::Format_RGB32);
    QRandomGenerator random(42);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = static_cast<int>(random.bounded(24));
            line[x] = qRgb((x / 10 + grain) % 256, (y / 8 + grain) % 256, ((x + y) / 16 + grain) % 256);
        }
    }
    for (int quality = 90; quality >= 20; quality -= 5) {
        image.save(QString::fromStdString(path.string()), "JPEG", quality);
        if (fs::file_size(path) <= 1100000) break;
    }
    return fs::file_size(path);
}

void BM_EventImageFileNameDataChanged_Jpeg1MB(benchmark::State& state) {
    App();
    DataFolder folder;
    const std::uintmax_t bytes = WriteJpeg(folder.Temp() / "event.jpg");
    testhost::TestHostForm host;
    host.resize(600, 400);
    host.m_clsCountdown = std::make_shared<orv::clsCountdown>();  // no relays: only the applier runs
    host.m_clsCountdown->EventImage().setFileName("event.jpg");
    for (auto _ : state) {
        mc::EventImageFileNameDataChanged(host);
        benchmark::DoNotOptimize(host.c1eImage().Picture().cacheKey());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    if (host.c1eImage().Picture().isNull()) state.SkipWithError("the picture did not load");
}
BENCHMARK(BM_EventImageFileNameDataChanged_Jpeg1MB)->Unit(benchmark::kMillisecond);

void BM_StatusBarChanged(benchmark::State& state) {
    App();
    DataFolder folder;
    std::ofstream(folder.Temp() / "Bell.mp3") << "sound";
    std::ofstream(fs::path(orv::gsAppPath) / "Orvane Designer 6.exe") << "designer";
    testhost::TestHostForm host;
    host.resize(600, 400);
    host.m_clsCountdown = std::make_shared<orv::clsCountdown>();
    auto& c = *host.m_clsCountdown;
    c.Counter().setAlarmFileName("Bell.mp3");
    auto& bar = c.StatusBar();
    bar.setVisible(true);
    bar.setSoundIconVisible(true);
    bar.setOptionIconVisible(true);
    bar.setCurrentTimeVisible(true);
    bar.setURLVisible(true);
    bar.setURLCaption("www.example.org");
    mc::StatusBarChanged(host);  // the first run shows the bar and lays the window out
    for (auto _ : state) mc::StatusBarChanged(host);
}
BENCHMARK(BM_StatusBarChanged)->Unit(benchmark::kMicrosecond);

}  // namespace
