#pragma once
// The open dialog: lets the user choose a template file when the program has none to show.
// Loading it runs the file dialog once and leaves the chosen path in gsTemplateFileName; a
// cancelled dialog leaves gsTemplateFileName as it was.
#include <functional>
#include <optional>
#include <string>

class QFileDialog;

namespace orv::frmOpenTemplate {

inline constexpr const char* kTitle = "Select a Countdown to Open";
// The template filter matches the extension in any letter case (".QC6", ".qc6", ".Qc6").
inline constexpr const char* kTemplateFilter = "Countdown (*.QC6) (*.[Qq][Cc]6)";
inline constexpr const char* kAllFilesFilter = "All Files (*)";
// What the file-name box holds when the dialog opens.
inline constexpr const char* kPresetFileName = "*.QC6";

// Runs the dialog, starting in the Countdowns folder of the per-user data folder. A file in a
// working folder (support/WorkingFolder.h) is refused with a box that says why, and the dialog
// comes again.
void Load();

// Whether the path lies in a working folder; when it does, a box has said why the countdown is
// neither opened nor saved there (kWorkingFolderRefusal) and named the path.
bool RefusedInWorkingFolder(const std::string& sPath);

// The dialog as Load shows it, built but not shown.
void SetUp(QFileDialog& dialog);

// Tests answer in place of the dialog: the path chosen, or nullopt for a cancel.
using DialogHook = std::function<std::optional<std::string>()>;
void setDialogHook(DialogHook hook);

}  // namespace orv::frmOpenTemplate
