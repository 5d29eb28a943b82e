/*
 * Runs the save dialog for a countdown. SuggestedFile picks a free name in the Countdowns folder
 * of gsAppDataPath, and SetUp fills the dialog with that name and with the filters it shares with
 * the open dialog. Ask repeats AskOnce until the user cancels or picks a path outside a working
 * folder. A hook set by setDialogHook answers in place of the dialog.
 */
#include "stores/qt/frmSaveTemplateAs.h"

#include <QFileDialog>
#include <filesystem>
#include <system_error>

#include "platform/qt/QtText.h"
#include "platform/qt/WindowOwner.h"
#include "stores/qt/FileListSpeech.h"
#include "stores/qt/frmOpenTemplate.h"
#include "support/Globals.h"
#include "support/WorkingFolder.h"

namespace orv::frmSaveTemplateAs {

namespace {

namespace fs = std::filesystem;

DialogHook& Hook() {
    static DialogHook hook;
    return hook;
}

}  // namespace

void setDialogHook(DialogHook hook) { Hook() = std::move(hook); }

std::string SuggestedFile(const std::string& sTemplateFileName) {
    const fs::path folder = fs::path(gsAppDataPath) / "Countdowns";
    std::string stem = fs::path(sTemplateFileName).stem().string();
    // A template path with no stem, such as an empty one, falls back to "Countdown".
    if (stem.empty()) stem = "Countdown";
    std::error_code ec;
    fs::path candidate = folder / (stem + ".QC6");
    // exists with an error code gives false when the check fails, so the search stops at that
    // candidate. With Party.QC6 and Party (2).QC6 present, the result is Party (3).QC6.
    for (int n = 2; fs::exists(candidate, ec); ++n)
        candidate = folder / (stem + " (" + std::to_string(n) + ").QC6");
    return candidate.string();
}

void SetUp(QFileDialog& dialog, const std::string& sTemplateFileName) {
    dialog.setWindowTitle(kTitle);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setNameFilters({frmOpenTemplate::kTemplateFilter, frmOpenTemplate::kAllFilesFilter});
    dialog.selectNameFilter(frmOpenTemplate::kTemplateFilter);
    // Qt adds ".QC6" to a typed name that has no extension.
    dialog.setDefaultSuffix("QC6");
    const fs::path suggested(SuggestedFile(sTemplateFileName));
    dialog.setDirectory(platform::ToQ(suggested.parent_path().string()));
    dialog.selectFile(platform::ToQ(suggested.filename().string()));
    MakeFileListHeard(dialog);
}

namespace {

std::optional<std::string> AskOnce(const std::string& sTemplateFileName, QWidget* parent) {
    // A hook answers without the Countdowns folder being made.
    if (Hook()) return Hook()(sTemplateFileName);
    std::error_code ec;
    // The dialog opens on the countdowns' folder, made in the data folder when missing; a data
    // folder that is gone (its disk pulled) is not made again where its disk was mounted.
    fs::create_directory(fs::path(gsAppDataPath) / "Countdowns", ec);
    QFileDialog dialog(parent);
    SetUp(dialog, sTemplateFileName);
    platform::SetOwner(dialog, parent);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return platform::FromQ(dialog.selectedFiles().front());
}

}  // namespace

std::optional<std::string> Ask(const std::string& sTemplateFileName, QWidget* parent) {
    for (;;) {
        std::optional<std::string> chosen = AskOnce(sTemplateFileName, parent);
        // A cancel returns at once. A refused path has already shown its box, so the loop opens
        // the dialog again.
        if (!chosen || !frmOpenTemplate::RefusedInWorkingFolder(*chosen)) return chosen;
    }
}

}  // namespace orv::frmSaveTemplateAs
