#pragma once
// The display engine: lays out the panels of any host window (CountdownHostForm) and copies the
// countdown model onto them. Each procedure takes the host window, reaches its countdown and
// panels through the contract, and reports a failing step with the standard error box and goes
// on with the next step; a test that fails counts as passed, so what it guards still runs.
// A host window calls the procedure of the same name when its countdown raises a change event
// (ArrangeLayout for ViewFormatChanged and on every resize that is not a minimize).
#include <memory>
#include <optional>
#include <string>

#include "platform/ErrorBox.h"

class QToolBar;

namespace orv {

class clsCountdown;
class clsMessage;
class CountdownHostForm;

// The message rotation in use: set up by EventImageFileNameDataChanged when the event picture is
// a message list file, carried on by the host windows' tick (MessageTurnDue, TurnMessage).
// gvMessageIndex is the position in gclsMessage->Messages() of the message to show next; empty
// until the first message list file.
extern std::shared_ptr<clsMessage> gclsMessage;
extern std::optional<double> gvMessageIndex;
// The full path of the alarm sound that the next alarm window plays; written by RingAlarm.
extern std::string gsAlarmFileName;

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

// The picture panel from the countdown's event picture (a file in the working folder): a picture,
// the start of a message rotation (extension qmf, any case), nothing at all (swf), or no picture
// and the caption "Event Image" when the name is empty, no bare file name, or names no file.
void EventImageFileNameDataChanged(CountdownHostForm& frm);
// The tick's message step: true when the event picture is a message list file, a rotation with
// at least one message exists and its next message is due (now later than TimeNextMessage).
bool MessageTurnDue(CountdownHostForm& frm);
// One turn of the rotation: shows the trimmed text of the message at gvMessageIndex, draws
// gvMessageIndex anew and sets TimeNextMessage to now plus the minutes of the message drawn.
// Each step that fails shows the standard error box with the given label. A rotation whose list
// holds no message has nothing to show: the turn does nothing and shows no box (the reading of
// the list has told what was wrong with it, once).
void TurnMessage(CountdownHostForm& frm, const platform::ErrorLabel& label);

// The logo panel's visibility, colour and border (laying the window out when any changed), and
// its picture (caption "(Logo Image)" while there is none).
void AdvertiserDataChanged(CountdownHostForm& frm);
void AdvertiserLogoFileNameChanged(CountdownHostForm& frm);
// The logo panel's picture, with the placeholder caption passed through the translation.
void LogoImageFileNameDataChanged(CountdownHostForm& frm);
// Plays the countdown's alarm sound, else Bell.mp3 of the per-user data folder, else tells the
// user (a box) that there is none.
void AlarmFileNameDataChanged(CountdownHostForm& frm);
// The window caption: "Orvane Chronelle [<record name>]" (RecordCaption) while State.ini's
// ShowBorder reads True, else empty.
void CountdownFileNameChanged(CountdownHostForm& frm);
std::string RecordCaption(const clsCountdown& countdown);
// The date panel's caption: the counter's event date in the countdown's date pattern.
void EventDateChange(CountdownHostForm& frm);
// Records the countdown's template file as State.ini's LastOpenTemplate.
void TemplateFileNameChanged(CountdownHostForm& frm);

// The alarm: pauses a running counter, points gsAlarmFileName at the countdown's sound and shows
// the one alarm window on top (loading it, with its text and sound, when it is not open).
void RingAlarm(CountdownHostForm& frm);

// Timer mode: the tool bar shown in Mode 2 and hidden in Mode 1; the Pause button's caption
// ("Pause" or "Unpause", translated); after a timer change, the amount buttons, the timer's end
// and the interval numbers. None of the three lays the window out.
void ModeChanged(CountdownHostForm& frm);
void PauseChanged(CountdownHostForm& frm);
void TimerChanged(CountdownHostForm& frm);

// The status bar and its panels from the countdown's status-bar settings (StatusBarPanels.h).
void StatusBarChanged(CountdownHostForm& frm);

}  // namespace modCountdown
}  // namespace orv
