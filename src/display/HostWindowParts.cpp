/*
 * Builds the panels, status bar and timer tool bar of a host window, and keeps the disconnect
 * steps of the window's event relays. Make creates every panel as a child of the host in stacking
 * order, so later panels paint over earlier ones, and it makes both bars hidden. Panels lists the
 * panels in that same order. RelayConnections stores one disconnect closure per connection and
 * runs them all at once.
 */
#include "display/HostWindowParts.h"

#include <QStatusBar>
#include <QToolBar>

#include "display/ElasticPanel.h"
#include "display/ToolBarButtons.h"

namespace orv {

namespace {

constexpr int kStatusBarHeight = 22;
constexpr int kTimerBarHeight = 28;

ElasticPanel* Panel(QWidget& host, const QString& name) {
    auto* panel = new ElasticPanel(&host);
    panel->setObjectName(name);
    return panel;
}

}  // namespace

HostWindowParts HostWindowParts::Make(QWidget& host, const char* dateName) {
    HostWindowParts p;
    p.c1eImage = Panel(host, "c1eImage");
    p.c1eEventCaption = Panel(host, "c1eEventCaption");
    p.c1eEventDate = Panel(host, dateName);
    // Each unit's number panel is made just before its caption panel, and the names count from 1,
    // so index 0 is named C1EIntervalsLeft(1).
    for (std::size_t i = 0; i < 6; ++i) {
        p.C1EIntervalsLeft[i] = Panel(host, QString("C1EIntervalsLeft(%1)").arg(i + 1));
        p.C1EIntervalCaption[i] = Panel(host, QString("C1EIntervalCaption(%1)").arg(i + 1));
    }
    p.c1eAdvertiserLogo = Panel(host, "c1eAdvertiserLogo");

    // Both bars get fixed heights and start hidden; a countdown shows them.
    p.StatusBar1 = new QStatusBar(&host);
    p.StatusBar1->setObjectName("StatusBar1");
    p.StatusBar1->setSizeGripEnabled(false);
    p.StatusBar1->setFixedHeight(kStatusBarHeight);
    p.StatusBar1->hide();
    p.tbrTimerBar = new QToolBar(&host);
    p.tbrTimerBar->setObjectName("tbrTimerBar");
    p.tbrTimerBar->setFixedHeight(kTimerBarHeight);
    AddToolBarButton(*p.tbrTimerBar, "DAmount", "0 Days", "+1D");
    AddToolBarButton(*p.tbrTimerBar, "HAmount", "0 Hours", "+1H");
    AddToolBarButton(*p.tbrTimerBar, "NAmount", "0 Minutes", "+1N");
    AddToolBarButton(*p.tbrTimerBar, "SAmount", "0 Seconds", "+1S");
    AddToolBarButton(*p.tbrTimerBar, "Start", "Start", "");
    AddToolBarButton(*p.tbrTimerBar, "Pause", "Pause", "");
    AddToolBarButton(*p.tbrTimerBar, "Clear", "Clear", "");
    p.tbrTimerBar->hide();
    return p;
}

// Lists the panels in the order Make created them, which is their stacking order.
std::vector<ElasticPanel*> HostWindowParts::Panels() const {
    std::vector<ElasticPanel*> all{c1eImage, c1eEventCaption, c1eEventDate};
    for (std::size_t i = 0; i < 6; ++i) {
        all.push_back(C1EIntervalsLeft[i]);
        all.push_back(C1EIntervalCaption[i]);
    }
    all.push_back(c1eAdvertiserLogo);
    return all;
}

void RelayConnections::Connect(platform::Event<>& event, std::function<void()> handler) {
    const auto id = event.connect(std::move(handler));
    // The closure holds a reference to the event, so the event must still exist when DisconnectAll
    // or the destructor runs it.
    m_Disconnects.push_back([&event, id] { event.disconnect(id); });
}

void RelayConnections::DisconnectAll() {
    // Each closure runs once and the list is emptied, so a second call, including the
    // destructor's, does nothing.
    for (auto& disconnect : m_Disconnects) disconnect();
    m_Disconnects.clear();
}

}  // namespace orv
