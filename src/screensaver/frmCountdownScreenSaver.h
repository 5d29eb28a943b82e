#pragma once
// The screen saver's window: a host window of the display engine that shows the last opened
// countdown, relays its change events to the engine, ticks once a second, freezes for good once
// the countdown has passed the end of its count direction, and, full screen, ends the program on
// a key, a mouse button or a run of mouse moves over its panels. Drawn inside a screen-saver
// host's window it leaves the ending to the host: no input ends it there.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/CountdownHostForm.h"
#include "display/HostWindowParts.h"
#include "platform/Event.h"

class QStatusBar;
class QTimer;
class QToolBar;

namespace orv {

class ElasticPanel;

class frmCountdownScreenSaver : public QWidget, public CountdownHostForm {
public:
    explicit frmCountdownScreenSaver(QWidget* parent = nullptr);
    ~frmCountdownScreenSaver() override;

    // The load: creates the countdown, reads its record from the working folder, runs the first
    // tick and lets the counter run. The caller then places and shows the window.
    void Form_Load();

    // The tick: the viewer's tick with the count-direction test in front of the count.
    void Timer1_Timer();

    // Ends the screen saver and the program: the pointer shown again, the window no longer on
    // top, the window unloaded. Later calls do nothing.
    void EndScreenSaver();

    // Whether input ends the program (full screen: yes; inside a host's window: no).
    void setInputEnds(bool ends) { m_bInputEnds = ends; }
    bool InputEnds() const { return m_bInputEnds; }

    // Inside a host's window nobody could see or close a window of the alarm's own: there the
    // alarm stops the counter as it does full screen (so the panels freeze alike) and opens
    // nothing.
    void setInsideHost(bool inside) { m_bInsideHost = inside; }
    bool InsideHost() const { return m_bInsideHost; }

    // Full screen: over the primary screen, above other windows, the pointer hidden. An alarm
    // window already open stays above it.
    void ShowFullScreen();

    // The mouse-move counters (for tests): caption, date, picture, numbers.
    std::int32_t EventCaptionMouseMoves() const { return m_lEventCaptionMouseMoves; }
    std::int32_t EventDateMouseMoves() const { return m_lEventDateMouseMoves; }
    std::int32_t ImageMouseMoves() const { return m_lImageMouseMoves; }
    std::int32_t IntervalsLeftMouseMoves() const { return m_lIntervalsLeftMouseMoves; }

    // The host window contract.
    void setCountdown(std::shared_ptr<clsCountdown> countdown) override;
    ElasticPanel& c1eEventCaption() override { return *m_Parts.c1eEventCaption; }
    ElasticPanel& c1eEventDate() override { return *m_Parts.c1eEventDate; }
    ElasticPanel& c1eImage() override { return *m_Parts.c1eImage; }
    ElasticPanel& c1eAdvertiserLogo() override { return *m_Parts.c1eAdvertiserLogo; }
    ElasticPanel& C1EIntervalsLeft(std::int16_t index) override;
    ElasticPanel& C1EIntervalCaption(std::int16_t index) override;
    QStatusBar& StatusBar1() override { return *m_Parts.StatusBar1; }
    QToolBar& tbrTimerBar() override { return *m_Parts.tbrTimerBar; }
    QTimer& Timer1() override { return *m_pTimer; }
    double ScaleWidth() override;
    double ScaleHeight() override;
    std::string Caption() override;
    void setCaption(const std::string& caption) override;

    // Runs when the program is to end (the program's main installs the quit; tests record it).
    std::function<void()> onEndProgram;
    // Told the name of every countdown event the window relays, as it relays it (for tests).
    std::function<void(const char* event)> relayLog;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Relay(platform::Event<>& event, const char* name, std::function<void()> handler);
    void ConnectInput();
    void CountMove(std::int32_t& counter, std::int32_t limit);
    void InputEnd();
    void RingAlarm();
    void KeepAlarmAbove();
    void Form_Unload();

    HostWindowParts m_Parts;
    QTimer* m_pTimer;
    RelayConnections m_Relays;

    std::int32_t m_lEventCaptionMouseMoves = 0;
    std::int32_t m_lEventDateMouseMoves = 0;
    std::int32_t m_lImageMouseMoves = 0;
    std::int32_t m_lIntervalsLeftMouseMoves = 0;
    // Where the pointer was when the last move was seen: a move event that finds it still there
    // (the one a window gets when it appears under the pointer) is no move.
    QPoint m_LastPointer;
    bool m_bInputEnds = false;
    bool m_bInsideHost = false;
    bool m_bPointerHidden = false;
    bool m_bEnded = false;
};

}  // namespace orv
