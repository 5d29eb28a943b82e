#pragma once
// A viewer window loaded on a fixture template, as the program's start and main would load it,
// for the tests of its commands and dialogs.
#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "ViewerFixture.h"
#include "model/clsCountdown.h"
#include "viewer/frmCountdownViewer.h"

namespace viewertest {

class CommandsTest : public ViewerTest {
protected:
    ~CommandsTest() override {
        window.reset();
        // Modeless dialogs and the help window are deleted later; let that happen now.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void Open(templatebuilder::TemplateSpec spec = {}, const std::string& title = "Kitchen") {
        templateFile = MakeTemplate(root / "templates" / (title + ".QC6"), std::move(spec));
        const auto start = orv::modOrvaneViewer::Main(templateFile.string());
        ASSERT_NE(start, orv::modOrvaneViewer::StartResult::EndProgram);
        window = std::make_unique<orv::frmCountdownViewer>();
        window->relayLog = [this](const char* name) { relays.emplace_back(name); };
        window->onEndProgram = [this] { ++ended; };
        window->Form_Load();
    }

    orv::clsCountdown& Countdown() { return window->Countdown(); }
    bool Relayed(const std::string& name) const {
        for (const auto& r : relays)
            if (r == name) return true;
        return false;
    }

    fs::path templateFile;
    std::unique_ptr<orv::frmCountdownViewer> window;
    std::vector<std::string> relays;
    int ended = 0;
};

}  // namespace viewertest
