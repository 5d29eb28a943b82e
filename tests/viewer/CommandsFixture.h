#pragma once
// A viewer window loaded on a fixture template, as the program's start and main would load it,
// for the tests of its commands and dialogs.
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QMenu>
#include <functional>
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

// The menu that opens while `press` runs (its object name), closed once it is seen; empty when
// none opens. A menu runs an event loop of its own, in which the watch below closes it.
inline std::string MenuOpenedBy(const std::function<void()>& press) {
    std::string opened;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            opened = menu->objectName().toStdString();
            menu->close();
        }
    });
    watch.start();
    press();
    // A menu opens, if at all, once the key has been handled: from the events posted meanwhile.
    QCoreApplication::sendPostedEvents();
    return opened;
}

}  // namespace viewertest
