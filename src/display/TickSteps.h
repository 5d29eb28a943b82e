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

namespace TickSteps {

// Each step that fails shows the standard error box with `label`, and the next step follows.
// The status export asks about a path not yet allowed, or never asks, as `question` says.
void CountAndShow(CountdownHostForm& frm, const platform::ErrorLabel& label, ExportQuestion question);

}  // namespace TickSteps
}  // namespace orv
