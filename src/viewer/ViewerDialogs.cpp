/*
 * Opens the viewer's dialogs, or passes them to a hook that tests install. Each Show function
 * first asks Hooked; when a hook is set, it gets the Dialog value and no window opens. The modal
 * dialogs live on the stack: each is loaded, given its owner, then run with exec, and is destroyed
 * when exec returns. The modeless ones are left to their class's Open.
 */
#include "viewer/ViewerDialogs.h"

#include "platform/qt/WindowOwner.h"
#include "viewer/frmAbout.h"
#include "viewer/frmCountdownViewer.h"
#include "viewer/frmDateTimePickerViewer.h"
#include "viewer/frmEventCaptionViewer.h"
#include "viewer/frmStartupWizard.h"

namespace orv::viewerdialogs {

namespace {

// A function-local static, so a single hook is shared by every call; it stays empty until
// setDialogHook fills it.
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

// Passing an empty function brings the real dialogs back, since Hooked tests only whether the hook
// holds a target.
void setDialogHook(DialogHook hook) { Hook() = std::move(hook); }

void ShowAbout(frmCountdownViewer* owner) {
    if (Hooked(Dialog::About)) return;
    frmAbout about(owner);
    about.Form_Load();
    // `owner` goes to SetOwner as given, including null at start-up.
    platform::SetOwner(about, owner);
    about.exec();
}

void ShowStartupOptions(frmCountdownViewer& owner) {
    if (Hooked(Dialog::StartupOptions)) return;
    frmStartupWizard wizard(owner);
    wizard.Form_Load();
    platform::SetOwner(wizard, &owner);
    wizard.exec();
}

void ShowEventCaption(frmCountdownViewer& owner) {
    if (!Hooked(Dialog::EventCaption)) frmEventCaptionViewer::Open(owner);
}

void ShowEventDate(frmCountdownViewer& owner) {
    if (!Hooked(Dialog::EventDate)) frmDateTimePickerViewer::Open(owner);
}

}  // namespace orv::viewerdialogs
