#pragma once
// The host window contract: what a window that shows a countdown offers the display engine.
// The bordered and the borderless viewer windows and the screen-saver window implement it; the
// engine's procedures take any of them and reach its countdown and panels through it.
//
// A host holds its countdown in the public variable m_clsCountdown (and handles its events); the
// property Countdown reads and replaces the same object. The panel accessors hand out the host's
// panels; the two panel arrays take the element index 1 to 6 (years, months, days, hours,
// minutes, seconds). An access the host cannot satisfy fails as the run time does:
// RunTimeError 91 without a countdown, 438 for a member the host lacks, 340 for an element
// outside 1 to 6. The engine reports such a failure with its error box and goes on.
// The panels are children of the widget whose client area ScaleWidth and ScaleHeight measure;
// their rectangles are twips in that area.
#include <cstdint>
#include <memory>
#include <string>

class QStatusBar;
class QTimer;
class QToolBar;
class QWidget;

namespace orv {

class clsCountdown;
class ElasticPanel;

class CountdownHostForm {
public:
    virtual ~CountdownHostForm() = default;

    // The host's countdown: the public variable, and the property over it.
    std::shared_ptr<clsCountdown> m_clsCountdown;
    clsCountdown& Countdown() const;
    // Replaces the countdown; hosts extend it to move their event handlers to the new one.
    virtual void setCountdown(std::shared_ptr<clsCountdown> countdown) { m_clsCountdown = std::move(countdown); }

    // The file bytes of the pictures on show, the event picture and the logo, as they were read
    // to be shown, kept while they are this countdown's own parts (its copies in the working
    // folder): a save that can no longer read such a part anywhere else (the disk that held the
    // working folder and the template gone) keeps these. An empty name holds nothing.
    struct HeldPart {
        std::string name;   // the part's file name as the countdown names it
        std::string bytes;
    };
    HeldPart m_heldPicture;
    HeldPart m_heldLogo;
    // Whether this host keeps them: only a host that saves its countdown (the viewer) does.
    bool m_bHoldsPartBytes = false;
    // The held bytes of the part of that name (its case aside), or null.
    const std::string* HeldPartBytes(const std::string& name) const;

    // The panels.
    virtual ElasticPanel& c1eEventCaption() = 0;
    virtual ElasticPanel& c1eEventDate() = 0;
    virtual ElasticPanel& c1eImage() = 0;
    virtual ElasticPanel& c1eAdvertiserLogo() = 0;
    virtual ElasticPanel& C1EIntervalsLeft(std::int16_t index) = 0;
    virtual ElasticPanel& C1EIntervalCaption(std::int16_t index) = 0;

    // The status bar and the timer tool bar along the window's bottom edge; the tool bar's
    // buttons are its actions, keyed by object name (see ToolBarButtons.h).
    virtual QStatusBar& StatusBar1() = 0;
    virtual QToolBar& tbrTimerBar() = 0;
    // The host's one-second tick.
    virtual QTimer& Timer1() = 0;

    // The client area in twips, and the window title.
    virtual double ScaleWidth() = 0;
    virtual double ScaleHeight() = 0;
    virtual std::string Caption() = 0;
    virtual void setCaption(const std::string& caption) = 0;
};

// Failures of an access to a host, for hosts to raise (the member's name is the error's source).
[[noreturn]] void RaiseMissingMember(const char* name);          // 438
[[noreturn]] void RaiseNoSuchElement(const char* name, int index);  // 340

// Twips of a widget's size (the client area of a host window, the height of a bar).
double WidthInTwips(const QWidget& widget);
double HeightInTwips(const QWidget& widget);
// Shown as far as the widget itself is concerned (its window may still be hidden).
bool IsShown(const QWidget& widget);

}  // namespace orv
