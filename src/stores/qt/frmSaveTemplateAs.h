#pragma once
// The save dialog for a countdown whose own template file is not to be replaced (it cannot be
// written, or another program changed it): it starts in the Countdowns folder of the per-user
// data folder with a free name after the template's own.
#include <functional>
#include <optional>
#include <string>

class QFileDialog;
class QWidget;

namespace orv::frmSaveTemplateAs {

inline constexpr const char* kTitle = "Save the Countdown As";

// A name in the Countdowns folder after the template's own that no file has yet: "Party.QC6",
// else "Party (2).QC6", "Party (3).QC6", ...
std::string SuggestedFile(const std::string& sTemplateFileName);

// The dialog as Ask shows it, built but not shown.
void SetUp(QFileDialog& dialog, const std::string& sTemplateFileName);

// Runs the dialog: the path chosen (".QC6" added when the name has no extension), or nullopt
// when the user cancels. A file in a working folder is refused with a box that says why, and the
// dialog comes again.
std::optional<std::string> Ask(const std::string& sTemplateFileName, QWidget* parent = nullptr);

// Tests answer in place of the dialog: given the template file, the path chosen or nullopt.
using DialogHook = std::function<std::optional<std::string>(const std::string& sTemplateFileName)>;
void setDialogHook(DialogHook hook);

}  // namespace orv::frmSaveTemplateAs
