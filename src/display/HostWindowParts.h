#pragma once
// What every host window carries, made in one place for the viewer's windows and the screen
// saver's: the display panels as children of the window in stacking order (later panels cover
// earlier ones where they overlap), the status bar and the timer tool bar along the bottom
// (hidden until a countdown shows them), and the connections of the window's event relays,
// which end when the window goes or takes another countdown.
#include <array>
#include <functional>
#include <vector>

#include "platform/Event.h"

class QStatusBar;
class QToolBar;
class QWidget;

namespace orv {

class ElasticPanel;

struct HostWindowParts {
    ElasticPanel* c1eImage = nullptr;
    ElasticPanel* c1eEventCaption = nullptr;
    ElasticPanel* c1eEventDate = nullptr;
    std::array<ElasticPanel*, 6> C1EIntervalsLeft{};    // years .. seconds
    std::array<ElasticPanel*, 6> C1EIntervalCaption{};  // years .. seconds
    ElasticPanel* c1eAdvertiserLogo = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QToolBar* tbrTimerBar = nullptr;  // its buttons keyed as ToolBarButtons.h says

    // Makes the parts in `host`. `dateName` is the date panel's object name (the screen saver's
    // window spells it "C1EEventDate").
    static HostWindowParts Make(QWidget& host, const char* dateName = "c1eEventDate");

    // Every display panel, in stacking order.
    std::vector<ElasticPanel*> Panels() const;
};

// The connections of a window's relays to its countdown's events; all end together.
class RelayConnections {
public:
    RelayConnections() = default;
    RelayConnections(const RelayConnections&) = delete;
    RelayConnections& operator=(const RelayConnections&) = delete;
    ~RelayConnections() { DisconnectAll(); }

    void Connect(platform::Event<>& event, std::function<void()> handler);
    void DisconnectAll();

private:
    std::vector<std::function<void()>> m_Disconnects;
};

}  // namespace orv
