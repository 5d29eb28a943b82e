// The status export runs on every tick of both programs. One export of the HTML page (the largest
// format: all six units and a logo) is measured against the least any safe replacement costs: the
// same bytes written to a fresh temporary file beside the target and renamed over it. Run both in
// one process and compare their times, in an empty folder and in one of 50,000 other files. The
// export is measured twice: the save alone, and the whole call the tick makes (the allowed path
// looked up, then the save).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "model/clsCountdown.h"
#include "model/modCounter.h"
#include "platform/Date.h"
#include "stores/StatusExport.h"
#include "support/Globals.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own for each case, holding `others` files besides the ones written (a downloads
// folder or a share can hold tens of thousands).
struct ExportFolder {
    explicit ExportFolder(long others) {
        // ORV_BENCH_DIR picks the file system (a disk folder by default; /dev/shm leaves the disk out).
        const char* base = std::getenv("ORV_BENCH_DIR");
        dir = (base != nullptr && *base != '\0' ? fs::path(base) : fs::temp_directory_path()) /
              ("orv-bench-export-" + std::to_string(::getpid()) + "-" + std::to_string(others));
        fs::create_directories(dir);
        for (long i = 0; i < others; ++i) {
            const std::string name = (dir / ("other-" + std::to_string(i) + ".txt")).string();
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
            if (fd >= 0) ::close(fd);
        }
        orv::gsAppDataPath = "/home/ann/.local/share/Orvane Chronelle";
        orv::gsLanguageCode = "EN";
    }
    ~ExportFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

const fs::path& Folder(long others) {
    static std::map<long, std::unique_ptr<ExportFolder>> folders;
    auto& folder = folders[others];
    if (!folder) folder = std::make_unique<ExportFolder>(others);
    return folder->dir;
}

void FillCountdown(orv::clsCountdown& c, const fs::path& target) {
    c.OrvaneEvent().setCaption("New Year's Eve Party");
    c.OrvaneEvent().setVisible(true);
    c.OrvaneEvent().setBackColor(0x00402010);
    c.OrvaneEvent().setForeColor(0x0000FFFF);
    c.OrvaneEvent().setFont("Arial Black");
    c.OrvaneEvent().setFontBold(-1);
    c.EventDate().setFont("Tahoma");
    c.EventDate().setFontItalic(-1);
    c.Interval().setFont("Verdana");
    c.Interval().setFontBold(-1);
    c.Interval().setYearsCaption("Years");
    c.Interval().setMonthsCaption("Months");
    c.Interval().setDaysCaption("Days");
    c.Interval().setHoursCaption("Hours");
    c.Interval().setMinutesCaption("Minutes");
    c.Interval().setSecondsCaption("Seconds");
    c.EventImage().setFileName("Fireworks.jpg");
    c.AdvertiserLogo().setFileName("Logo.png");
    c.Counter().setCurrentDate(platform::Date::FromParts(2026, 12, 14, 11, 59, 30));
    c.Counter().setEventDate(platform::Date::FromParts(2027, 1, 1, 20, 0, 0));
    c.Counter().setSaveToFile(true);
    c.Counter().setSaveFormat("1");
    c.Counter().setSaveFileName(target.string());
}

// The argument: how many other files the folder holds.
void BM_ExportHtmlPage(benchmark::State& state) {
    const fs::path target = Folder(state.range(0)) / "export.html";
    orv::clsCountdown c;
    FillCountdown(c, target);
    for (auto _ : state) orv::modCounter::SaveCountdownToFile(c);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(target)));
}
BENCHMARK(BM_ExportHtmlPage)->Arg(0)->Arg(50000);

// The tick's own call, with the path allowed in a State.ini of the bench's folder.
void BM_ExportOnTick(benchmark::State& state) {
    const fs::path folder = Folder(state.range(0));
    const fs::path target = folder / "tick.html";
    const fs::path stateFile = folder / "State.ini";
    orv::clsCountdown c;
    FillCountdown(c, target);
    if (!orv::ExportPathAllowance(stateFile).Allow(orv::ExportFullPath(target.string()))) {
        state.SkipWithError("the path could not be allowed");
        return;
    }
    orv::StatusExport exporter(orv::ExportQuestion::NeverAsk, stateFile);
    for (auto _ : state) exporter.Tick(c);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(target)));
}
BENCHMARK(BM_ExportOnTick)->Arg(0)->Arg(50000);

void BM_BareWriteAndRename(benchmark::State& state) {
    const fs::path target = Folder(state.range(0)) / "bare.html";
    const std::string temp = (Folder(state.range(0)) / ".bare.html.tmp").string();
    orv::clsCountdown c;
    FillCountdown(c, target);
    const std::string bytes = orv::modCounter::SaveFileBytes(c);
    for (auto _ : state) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
            ::close(fd) != 0 || std::rename(temp.c_str(), target.c_str()) != 0) {
            state.SkipWithError("bare write failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_BareWriteAndRename)->Arg(0)->Arg(50000);

// The text alone, for reading the two figures above.
void BM_BuildHtmlPageText(benchmark::State& state) {
    orv::clsCountdown c;
    FillCountdown(c, Folder(0) / "unused.html");
    for (auto _ : state) benchmark::DoNotOptimize(orv::modCounter::SaveFileBytes(c));
}
BENCHMARK(BM_BuildHtmlPageText);

}  // namespace
