#pragma once
// The viewer's dialogs that the start-up and the popup menu open: the about box, the startup
// options dialog, the event caption dialog and the event date and time dialog. Each is opened
// through its one function here, above the window that opened it (and above a window of the
// program that keeps itself above the others, the alarm window: platform::SetOwner).
#include <functional>

namespace orv {

class frmCountdownViewer;

namespace viewerdialogs {

enum class Dialog { About, StartupOptions, EventCaption, EventDate };

// The about box, modal; `owner` may be null (at start-up no window exists yet).
void ShowAbout(frmCountdownViewer* owner);
// The startup options dialog, modal, on the window whose menu opened it.
void ShowStartupOptions(frmCountdownViewer& owner);
// The event caption dialog and the event date and time dialog, modeless, on that window.
void ShowEventCaption(frmCountdownViewer& owner);
void ShowEventDate(frmCountdownViewer& owner);

// Tests replace the dialogs: the hook is called in place of each dialog (null: the dialogs).
using DialogHook = std::function<void(Dialog)>;
void setDialogHook(DialogHook hook);

}  // namespace viewerdialogs
}  // namespace orv
