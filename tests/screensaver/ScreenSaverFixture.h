#pragma once
// A screen saver under test: its own per-user data folder (through XDG_DATA_HOME) and runtime
// folder, a viewer's program folder recorded in State.ini, fake services, a fake clock, a
// recording notifier and the open dialog answered by a hook; fixture templates made with the
// template builder.
#include <gtest/gtest.h>

#include <QByteArray>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "TemplateBuilder.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeServices.h"
#include "fakes/RecordingNotifier.h"
#include "fakes/TestSupport.h"
#include "platform/Text.h"
#include "screensaver/modOrvanenScreenSaver.h"
#include "stores/qt/frmOpenTemplate.h"
#include "support/Globals.h"

namespace screensavertest {

namespace fs = std::filesystem;
namespace saver = orv::modOrvanenScreenSaver;

class ScreenSaverTest : public ::testing::Test {
protected:
    ScreenSaverTest() {
        savedXdg = qgetenv("XDG_DATA_HOME");
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((root / "xdg").string()));
        fs::create_directories(root / "run");
        fs::permissions(root / "run", fs::perms::owner_all);
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString((root / "run").string()));
        fs::create_directories(dataFolder);
        fs::create_directories(app / "Templates");
        orv::gsLanguageCode = "EN";
        orv::frmOpenTemplate::setDialogHook([this] {
            boxesBeforeDialog = notifier.boxes.size();
            ++openDialogs;
            return dialogAnswer;
        });
    }

    ~ScreenSaverTest() override {
        saver::End();
        orv::frmOpenTemplate::setDialogHook(nullptr);
        qputenv("XDG_DATA_HOME", savedXdg);
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        orv::gsAppDataPath.clear();
        orv::gsAppPath.clear();
        orv::gsTemplateFileName.clear();
    }

    // State.ini as the viewer leaves it: its program folder, and the last opened template
    // (nullopt: the key is missing).
    void WriteState(const std::optional<std::string>& lastOpen, bool withAppPath = true) {
        std::ofstream out(dataFolder / "State.ini", std::ios::binary | std::ios::trunc);
        out << "[Orvane]\r\n";
        if (withAppPath) out << "AppPath=" << app.string() << "\r\n";
        if (lastOpen) out << "LastOpenTemplate=" << *lastOpen << "\r\n";
    }
    std::string StateText() { return platform::ReadFileBytes(dataFolder / "State.ini"); }

    fs::path MakeTemplate(const fs::path& out, templatebuilder::TemplateSpec spec = {}) {
        const std::string saved = orv::gsAppDataPath;
        EXPECT_TRUE(templatebuilder::BuildTemplate(spec, out, root / ("scratch-" + std::to_string(++made))));
        orv::gsAppDataPath = saved;
        return out;
    }

    std::vector<std::string> BoxTexts() const { return notifier.texts(); }
    int Count(const std::string& text) const {
        int n = 0;
        for (const auto& b : notifier.boxes) n += b.text == text ? 1 : 0;
        return n;
    }

    fakes::FakeClock clock{platform::Date::FromParts(2026, 6, 1, 12, 0, 0)};
    fakes::FakeServices services;
    fakes::RecordingNotifier notifier;
    fakes::TempFolder temp{"orv-saver"};
    fs::path root = temp.path();
    fs::path app = root / "app";
    fs::path dataFolder = root / "xdg" / "Orvane Chronelle";
    std::optional<std::string> dialogAnswer;
    std::size_t boxesBeforeDialog = 0;
    int openDialogs = 0;
    int made = 0;
    QByteArray savedXdg;
    QByteArray savedRuntime;
};

}  // namespace screensavertest
