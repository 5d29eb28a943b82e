#pragma once
// The display engine: lays out the panels of any host window (CountdownHostForm) and copies the
// countdown model onto them. Each procedure takes the host window, reaches its countdown and
// panels through the contract, and reports a failing step with the standard error box and goes
// on with the next step; a test that fails counts as passed, so what it guards still runs.
// A host window calls the procedure of the same name when its countdown raises a change event
// (ArrangeLayout for ViewFormatChanged and on every resize that is not a minimize).
#include <string>

class QToolBar;

namespace orv {

class clsCountdown;
class CountdownHostForm;

namespace modCountdown {

// The engine's own state: whether a unit applier laid the window out since IntervalsDataChanged
// last cleared it. The program has one engine (ProgramEngine()); tests may make their own.
struct DisplayEngine {
    bool m_bLayoutDirty = false;
};
DisplayEngine& ProgramEngine();

// Places every panel by the countdown's layout number, logo setting and caption position, in the
// client area less the shown status bar and timer tool bar. Moves panels only: never their
// visibility, contents or stacking order.
void ArrangeLayout(CountdownHostForm& frm);

// The per-second refresh: each counted unit's number and its singular or plural caption.
void UpdateIntervals(CountdownHostForm& frm);

// Shows the timer tool bar in timer mode (Mode 2) with the timer amounts on its four amount
// buttons, hides it in Mode 1, leaves it alone in any other mode.
void ChangeTimerToolbar(QToolBar& tbr, clsCountdown& countdown);

// The caption, date and picture-style appliers.
void EventCaptionDataChanged(CountdownHostForm& frm);
void EventDateDataChanged(CountdownHostForm& frm);
void EventImageDataChanged(CountdownHostForm& frm);

// The text of the date panel: the counter's event date in the countdown's date pattern.
std::string EventDateText(clsCountdown& countdown);

// The interval appliers: one per unit, and the group applier that sets the borders of all twelve
// panels and runs the six.
void IntervalYearsDataChanged(CountdownHostForm& frm, DisplayEngine& engine = ProgramEngine());
void IntervalMonthsDataChanged(CountdownHostForm& frm, DisplayEngine& engine = ProgramEngine());
void IntervalDaysDataChanged(CountdownHostForm& frm, DisplayEngine& engine = ProgramEngine());
void IntervalHoursDataChanged(CountdownHostForm& frm, DisplayEngine& engine = ProgramEngine());
void IntervalMinutesDataChanged(CountdownHostForm& frm, DisplayEngine& engine = ProgramEngine());
void IntervalSecondsDataChanged(CountdownHostForm& frm, DisplayEngine& engine = ProgramEngine());
void IntervalsDataChanged(CountdownHostForm& frm, DisplayEngine& engine = ProgramEngine());

}  // namespace modCountdown
}  // namespace orv
