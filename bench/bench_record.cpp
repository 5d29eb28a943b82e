// Reading a countdown record: every host window does it when it loads, and the screen saver on
// every start. The record holds all 112 elements, each a value away from its default, so every
// element line converts and assigns (and raises its change event).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "model/clsCountdown.h"
#include "platform/Date.h"
#include "stores/clsCountdownDb.h"
#include "support/Globals.h"

namespace {

namespace fs = std::filesystem;

struct RecordFolder {
    RecordFolder() {
        dir = fs::temp_directory_path() / ("orv-bench-record-" + std::to_string(::getpid()));
        fs::create_directories(dir / "Temp");
        orv::gsAppDataPath = dir.string();
        orv::gsAppPath = dir.string();
        orv::gsLanguageCode = "EN";
    }
    ~RecordFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

// Writes a full record with every setting away from its default.
void WriteFullRecord() {
    orv::clsCountdown c;
    c.setCountdownFileName("Bench.QCD");
    c.setCountdownId(42);
    c.setCountdownName("Launch Party");
    c.Form().setTop(120);
    c.Form().setHeight(4000);
    c.Form().setWidth(6000);
    c.Form().setLeft(240);
    c.Form().setState(2);
    c.AdvertiserLogo().setBackColor(255);
    c.AdvertiserLogo().setBorder(true);
    c.AdvertiserLogo().setFileName("logo.png");
    c.Counter().setAlarmFileName("Chime.wav");
    c.setBackgroundBackColor(16777215);
    c.setBackgroundForeColor(65280);
    c.Template().setContactEmail("someone@maker.example");
    c.Template().setContactURL("http://maker.example");
    c.Counter().setCountDirection(1);
    c.Template().setCredit("Made by us");
    c.StatusBar().setCurrentTimeVisible(true);
    c.Template().setDescription("A party and more");
    c.Counter().setEventDate(platform::Date::FromParts(2030, 12, 24, 18, 30, 0));
    c.OrvaneEvent().setCaption("Launch!");
    c.OrvaneEvent().setFont("Tahoma");
    c.OrvaneEvent().setFontsize(18.5f);
    c.OrvaneEvent().setFontBold(-1);
    c.OrvaneEvent().setForeColor(128);
    c.EventDate().setFont("Verdana");
    c.EventDate().setFontsize(11.0f);
    c.EventDate().setFormat("dd/mm/yyyy");
    c.EventImage().setFileName("pic.jpg");
    c.EventImage().setFont("Times New Roman");
    c.EventImage().setFontsize(9.0f);
    c.EventImage().setPos(3);
    c.EventImage().setWidth(320.5f);
    c.EventImage().setHeight(240.0f);
    c.Interval().setDaysCaption("Tage");
    c.Interval().setHoursCaption("Stunden");
    c.Interval().setWorkDaysVisible(true);
    c.setMode(3);
    c.Counter().setSaveFileName("/tmp/export/status.html");
    c.Counter().setSaveFormat("3");
    c.StatusBar().setURLVisible(true);
    c.StatusBar().setURLCaption("Our Site");
    c.StatusBar().setURL("http://our.example/");
    c.Interval().setFont("Verdana");
    c.Interval().setFontsize(20.0f);
    c.IntervalCaption().setFont("Tahoma");
    c.IntervalCaption().setFontsize(9.0f);
    c.setPopUpMenuVisible(false);
    c.setTimerString("=1d2h3n4s");
    c.setCountdownType(9);
    c.setViewFormat(7);
    c.setIntervalPosition(3);
    orv::clsCountdownDb().CreateNewCountdown(c);
}

void BM_Find_Countdown_FullRecord(benchmark::State& state) {
    RecordFolder folder;
    WriteFullRecord();
    orv::clsCountdown c;
    c.setCountdownFileName("Bench.QCD");
    for (auto _ : state) {
        orv::clsCountdownDb().Find_Countdown(c);
        benchmark::DoNotOptimize(c.ViewFormat());
    }
}
BENCHMARK(BM_Find_Countdown_FullRecord)->Unit(benchmark::kMicrosecond);

// A fresh countdown each time, as a host window gets when it loads: every default and every
// record value is a change.
void BM_Find_Countdown_FullRecord_NewCountdown(benchmark::State& state) {
    RecordFolder folder;
    WriteFullRecord();
    for (auto _ : state) {
        state.PauseTiming();
        auto c = std::make_unique<orv::clsCountdown>();
        c->setCountdownFileName("Bench.QCD");
        state.ResumeTiming();
        orv::clsCountdownDb().Find_Countdown(*c);
        benchmark::DoNotOptimize(c->ViewFormat());
        state.PauseTiming();
        c.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Find_Countdown_FullRecord_NewCountdown)->Unit(benchmark::kMicrosecond);

}  // namespace
