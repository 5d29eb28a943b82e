#include "viewer/ViewerDialogs.h"

namespace orv::viewerdialogs {

namespace {

DialogHook& Hook() {
    static DialogHook hook;
    return hook;
}

// Runs the hook in place of the dialog when a test installed one.
bool Hooked(Dialog dialog) {
    if (!Hook()) return false;
    Hook()(dialog);
    return true;
}

}  // namespace

void setDialogHook(DialogHook hook) { Hook() = std::move(hook); }

// The dialogs themselves are not built yet: each opens nothing so far.
void ShowAbout(frmCountdownViewer*) { Hooked(Dialog::About); }
void ShowStartupOptions(frmCountdownViewer&) { Hooked(Dialog::StartupOptions); }
void ShowEventCaption(frmCountdownViewer&) { Hooked(Dialog::EventCaption); }
void ShowEventDate(frmCountdownViewer&) { Hooked(Dialog::EventDate); }

}  // namespace orv::viewerdialogs
