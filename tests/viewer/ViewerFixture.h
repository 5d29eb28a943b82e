#pragma once
// A viewer under test: its own program folder and per-user data folder (through XDG_DATA_HOME),
// fake services, a fake clock, a recording notifier and the dialogs answered by hooks; fixture
// templates made with the template builder.
#include <gtest/gtest.h>

#include <QByteArray>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TemplateBuilder.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeServices.h"
#include "fakes/RecordingNotifier.h"
#include "fakes/TestSupport.h"
#include "platform/AppInfo.h"
#include "stores/clsState.h"
#include "support/Globals.h"
#include "support/WorkingFolder.h"
#include "viewer/ViewerDialogs.h"
#include "viewer/frmOpenTemplate.h"
#include "viewer/modOrvaneViewer.h"

namespace viewertest {

namespace fs = std::filesystem;

inline fs::path SourceAssets() { return fs::path(ORV_SOURCE_DIR) / "data"; }

class ViewerTest : public ::testing::Test {
protected:
    ViewerTest() {
        savedXdg = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((root / "xdg").string()));
        fs::create_directories(app / "Templates");
        platform::setProgramFolder(app);
        orv::gsAppDataPath = dataFolder.string();
        orv::gsLanguageCode = "EN";
        orv::viewerdialogs::setDialogHook([this](orv::viewerdialogs::Dialog d) { dialogs.push_back(d); });
        orv::frmOpenTemplate::setDialogHook([this] {
            ++openDialogs;
            return dialogAnswer;
        });
    }

    ~ViewerTest() override {
        orv::modOrvaneViewer::ReleaseWorkingFolder();
        orv::viewerdialogs::setDialogHook(nullptr);
        orv::frmOpenTemplate::setDialogHook(nullptr);
        platform::setProgramFolder({});
        qputenv("XDG_DATA_HOME", savedXdg);
        orv::gsAppDataPath.clear();
        orv::gsTemplateFileName.clear();
    }

    // A template made from the description (caption and record name by default from the file's title).
    fs::path MakeTemplate(const fs::path& out, templatebuilder::TemplateSpec spec = {}) {
        if (spec.recordName == "Countdown.QCD") spec.recordName = out.stem().string() + ".QCD";
        const std::string saved = orv::gsAppDataPath;
        EXPECT_TRUE(templatebuilder::BuildTemplate(spec, out, root / ("scratch-" + std::to_string(++made))));
        orv::gsAppDataPath = saved;
        return out;
    }

    // State.ini of the per-user data folder, read and written as the programs do.
    orv::clsState State() {
        orv::gsAppDataPath = dataFolder.string();
        fs::create_directories(dataFolder);
        return orv::clsState();
    }

    bool BoxShown(const std::string& part) const {
        for (const auto& b : notifier.boxes)
            if (b.text.find(part) != std::string::npos) return true;
        return false;
    }

    fakes::FakeClock clock{platform::Date::FromParts(2026, 6, 1, 12, 0, 0)};
    fakes::FakeServices services;
    fakes::RecordingNotifier notifier;
    fakes::TempFolder temp{"orv-viewer"};
    fs::path root = temp.path();
    fs::path app = root / "app";
    fs::path dataFolder = root / "xdg" / "Orvane Chronelle";
    std::vector<orv::viewerdialogs::Dialog> dialogs;
    std::optional<std::string> dialogAnswer;
    int openDialogs = 0;
    int made = 0;
    QByteArray savedXdg;
};

}  // namespace viewertest
