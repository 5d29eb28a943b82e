#include "stores/qt/frmOpenTemplate.h"

#include <QApplication>
#include <QFileDialog>

#include "platform/qt/QtText.h"
#include "platform/qt/WindowOwner.h"
#include "stores/qt/FileListSpeech.h"
#include "platform/Notifier.h"
#include "support/Globals.h"
#include "support/WorkingFolder.h"

namespace orv::frmOpenTemplate {

namespace {

DialogHook& Hook() {
    static DialogHook hook;
    return hook;
}

}  // namespace

void setDialogHook(DialogHook hook) { Hook() = std::move(hook); }

void SetUp(QFileDialog& dialog) {
    dialog.setWindowTitle(kTitle);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The filter list shows "Countdown (*.QC6)"; the pattern behind it takes any letter case.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setNameFilters({kTemplateFilter, kAllFilesFilter});
    dialog.selectNameFilter(kTemplateFilter);
    dialog.setDirectory(platform::ToQ(gsAppDataPath + "/Countdowns"));
    // The file-name box starts with the pattern of the countdowns, as the old dialog's did.
    dialog.selectFile(kPresetFileName);
    MakeFileListHeard(dialog);
}

bool RefusedInWorkingFolder(const std::string& sPath) {
    if (!LiesInAWorkingFolder(sPath)) return false;
    platform::MsgStyle style;
    style.icon = platform::MsgIcon::Exclamation;
    platform::notifier().MsgBox(std::string(kWorkingFolderRefusal) + "\r\n" + sPath, style);
    return true;
}

void Load() {
    // A file in a working folder is refused with a box that says why, and the dialog comes again.
    for (;;) {
        std::optional<std::string> chosen;
        if (Hook()) {
            chosen = Hook()();
        } else {
            QFileDialog dialog;
            SetUp(dialog);
            platform::SetOwner(dialog, nullptr);
            if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
                chosen = platform::FromQ(dialog.selectedFiles().front());
        }
        if (chosen && !chosen->empty() && RefusedInWorkingFolder(*chosen)) continue;
        if (chosen && !chosen->empty()) gsTemplateFileName = *chosen;
        return;
    }
}

}  // namespace orv::frmOpenTemplate
