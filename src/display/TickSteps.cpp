/*
 * Holds timer-mode countdowns paused until started, and runs the shared tick steps in a fixed
 * order: clock, recount, intervals, export, then the message turn. Each step runs inside Guarded
 * with the caller's label, so a step that throws does not keep the later steps from running.
 */
#include "display/TickSteps.h"

#include "display/CountdownHostForm.h"
#include "display/ElasticPanel.h"
#include "display/modCountdown.h"
#include "model/clsCountdown.h"
#include "platform/Clock.h"

namespace orv::TickSteps {

void HoldUntilStarted(clsCountdown& countdown) {
    // A counter that is already paused is left alone, and a countdown to a date is never touched.
    if (countdown.Mode() == kTimerMode && !countdown.Counter().IsPaused()) countdown.Counter().Pause();
}

bool WaitsForStart(const clsCountdown& countdown) {
    return countdown.TimerHeld();
}

void CountAndShow(CountdownHostForm& frm, const platform::ErrorLabel& label, ExportQuestion question) {
    using platform::Guarded;
    // The alarm rings from here, before this tick's numbers are shown.
    Guarded(label, [&] { frm.Countdown().Counter().setCurrentDateFromClock(platform::ReadWallClock()); });
    Guarded(label, [&] { frm.Countdown().Counter().Refresh(); });
    Guarded(label, [&] { modCountdown::UpdateIntervals(frm); });
    ExportShown(frm, label, question);
    // A test that fails counts as passed: the turn is made.
    bool due = true;
    Guarded(label, [&] { due = modCountdown::MessageTurnDue(frm); });
    if (due) modCountdown::TurnMessage(frm, label);
}

void ExportShown(CountdownHostForm& frm, const platform::ErrorLabel& label, ExportQuestion question) {
    // The export takes the image panel's current caption, so the file holds exactly what the
    // window is showing at this tick.
    platform::Guarded(label, [&] { ExportStatusOnTick(frm.Countdown(), question, frm.c1eImage().Caption()); });
}

}  // namespace orv::TickSteps
