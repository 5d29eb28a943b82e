#pragma once
// The part of a host window's one-second tick that both programs share: the counter brought up
// to now (where the alarm rings), the recount, the interval numbers, the status export and the
// turn of a rotating message shown in place of the event picture. The windows wrap it in their
// own steps: the timer switched off and on again, the timer-mode pause test, and in the screen
// saver the count-direction test.
#include "platform/ErrorBox.h"
#include "stores/StatusExport.h"

namespace orv {

class CountdownHostForm;
class clsCountdown;

namespace TickSteps {

// Timer mode counts only once the user has started the timer: a countdown opened in timer mode
// waits, paused, from before its first tick, so a timer that was never started (or is all
// zeros) does not ring on opening. In the viewer the timer bar's Start ends the wait; the
// screen saver has no Start, so there the countdown waits for as long as it is shown. A
// countdown to a date is never held: a pause would move its event date by the time since the
// load when timer mode is entered.
void HoldUntilStarted(clsCountdown& countdown);
// True while the countdown waits for Start (timer mode, paused): a tick does not count then.
bool WaitsForStart(const clsCountdown& countdown);

// Each step that fails shows the standard error box with `label`, and the next step follows.
// The status export asks about a path not yet allowed, or never asks, as `question` says.
void CountAndShow(CountdownHostForm& frm, const platform::ErrorLabel& label, ExportQuestion question);
// The status export of a tick that does not count (a timer waiting for Start): the file shows
// what the window shows, as at a counting tick.
void ExportShown(CountdownHostForm& frm, const platform::ErrorLabel& label, ExportQuestion question);

}  // namespace TickSteps
}  // namespace orv
