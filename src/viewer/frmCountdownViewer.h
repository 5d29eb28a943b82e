#pragma once
// The viewer window: a host window of the display engine that shows one countdown, relays its
// change events to the engine, ticks once a second, lays its panels out again when it is sized,
// opens its popup menu on a mouse button and saves a changed countdown when it closes.
// frmCountdownViewer is the bordered window; frmCountdownViewerBorderless has no frame, no title
// and no buttons (it keeps a task bar entry and takes the keyboard like the bordered one), and
// leaves its caption to the record name.
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/CountdownHostForm.h"
#include "platform/Event.h"
#include "viewer/WindowGeometry.h"

class QAction;
class QMenu;
class QStatusBar;
class QTimer;
class QToolBar;

namespace orv {

class ElasticPanel;

class frmCountdownViewer : public QWidget, public CountdownHostForm {
public:
    explicit frmCountdownViewer(QWidget* parent = nullptr) : frmCountdownViewer(false, parent) {}
    ~frmCountdownViewer() override;

    bool IsBorderless() const { return m_bBorderless; }

    // The load: creates the countdown, reads its record from the working folder and runs it.
    // Showing the window after it makes it visible. Tests call it on a window never shown.
    void Form_Load();

    // The tick: brings the countdown up to now, refreshes the numbers, exports the status and
    // turns the rotating message. Public: the event date dialog runs it too.
    void Timer1_Timer();

    // The closing steps: the window's geometry into the countdown and, when the countdown
    // changed, the save. Run once, by the first of closing the window, the menu's Close and
    // Show Border, and the end of the desktop session; later calls do nothing. A save dialog that
    // the user cancels is followed by the question whether to close without saving the changes.
    void SaveAsClosing();
    // The closing steps run now, but the window stays: it ticks on and runs them again at its
    // next close (a session end that may still be cancelled, a designer that did not start).
    void SaveKeepingOpen();
    // Closes the program, whichever way the countdown window is closed: the closing steps (a
    // changed countdown saved once), every other window of the program closed (the alarm window
    // with its sound, help, about and the dialogs) and the end of the program. Later calls do
    // nothing.
    void CloseProgram();

    // The popup menu and its commands (the menu items' object names are the command names).
    QMenu& popMenuStartup() { return *m_pMenu; }
    QAction& MenuItem(const char* name);
    void ShowPopupMenu();
    void popMenuPlayAlarm_Click();
    void popMenuChangeLayout_Click();
    void popMenuChangeInterval_Click();
    void popMenuShowBorder_Click();
    void popMenuFontsSmaller_Click();
    void popMenuFontsBigger_Click();
    void mnuEventCaption_Click();
    void mnuEventDatePopEventDate_Click();
    void mnuEventDatePopWorkDays_Click();
    void mnuShowTimerToolbar_Click();
    void mnuStayOnTop_Click();
    void mnuFileSaveShortcutToStartup_Click();
    void popRunMenuStartup_Click();
    void popRunMenuClsoe_Click();

    // The timer tool bar's events (TimerToolbar.cpp): a click on a button, a drop-down item chosen.
    void tbrTimerBar_ButtonClick(QAction& button);
    void tbrTimerBar_ButtonMenuClick(QAction& item);
    // A click on a status bar panel, told the panel's key (StatusBarCommands.cpp).
    void StatusBar1_PanelClick(const std::string& key);
    // Makes a click on any panel of the status bar, now or later, run StatusBar1_PanelClick.
    void ConnectStatusBarCommands();
    // Ends the program, saving a changed countdown as closing the window does (CloseProgram).
    void SaveAndEndProgram() { CloseProgram(); }

    // The window geometry accessor (outer frame, twips).
    WindowGeometry& Geometry() { return m_Geometry; }

    // The host window contract.
    void setCountdown(std::shared_ptr<clsCountdown> countdown) override;
    ElasticPanel& c1eEventCaption() override { return *m_pCaption; }
    ElasticPanel& c1eEventDate() override { return *m_pDate; }
    ElasticPanel& c1eImage() override { return *m_pImage; }
    ElasticPanel& c1eAdvertiserLogo() override { return *m_pLogo; }
    ElasticPanel& C1EIntervalsLeft(std::int16_t index) override;
    ElasticPanel& C1EIntervalCaption(std::int16_t index) override;
    QStatusBar& StatusBar1() override { return *m_pStatusBar; }
    QToolBar& tbrTimerBar() override { return *m_pTimerBar; }
    QTimer& Timer1() override { return *m_pTimer; }
    double ScaleWidth() override;
    double ScaleHeight() override;
    // The window caption. The borderless window has none to show and keeps it apart from its
    // window name, which window lists and task switchers read: that is always the title the
    // bordered window would have (the event caption or "Orvane Chronelle [<record name>]",
    // whichever was set last).
    std::string Caption() override;
    void setCaption(const std::string& caption) override;

    // Every display panel, in stacking order.
    std::vector<ElasticPanel*> Panels() const;

    // Runs when the program is to end, as the last step of CloseProgram (the program's main
    // installs the end of its event loop; tests record it).
    std::function<void()> onEndProgram;
    // Told the name of every countdown event the window relays, as it relays it (for tests).
    std::function<void(const char* event)> relayLog;

protected:
    frmCountdownViewer(bool borderless, QWidget* parent);

    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildMenu();
    void NamePanelsForScreenReaders();
    // The popup menu asked for from the keyboard: at the centre of the control that has the
    // keyboard, or of the window when none has it.
    void ShowPopupMenuFromKeyboard();
    void Relay(platform::Event<>& event, const char* name, std::function<void()> handler);
    void DisconnectRelays();
    void PlaceBars();
    void IsStartupOn();
    void EndProgram();
    // Runs a change of the window's flags and puts the window back where it was.
    void KeepingGeometry(const std::function<void()>& change);

    bool m_bBorderless;
    std::string m_sBorderlessCaption;
    ElasticPanel* m_pImage;
    ElasticPanel* m_pCaption;
    ElasticPanel* m_pDate;
    std::array<ElasticPanel*, 6> m_pLeft{};
    std::array<ElasticPanel*, 6> m_pUnitCaption{};
    ElasticPanel* m_pLogo;
    QStatusBar* m_pStatusBar;
    QToolBar* m_pTimerBar;
    QTimer* m_pTimer;
    QMenu* m_pMenu = nullptr;
    WindowGeometry m_Geometry{*this};
    std::vector<std::function<void()>> m_Disconnects;
    bool m_bClosed = false;
    bool m_bEnding = false;
    bool m_bKeepingOpen = false;  // the closing steps run for SaveKeepingOpen: the window stays
};

// The borderless viewer window.
class frmCountdownViewerBorderless : public frmCountdownViewer {
public:
    explicit frmCountdownViewerBorderless(QWidget* parent = nullptr) : frmCountdownViewer(true, parent) {}
};

// Set to 0 at the end of every viewer window's load and to 1 by every resize: a closing window
// saves its changed countdown only while it is 1.
extern std::int16_t giFormResized;

}  // namespace orv
