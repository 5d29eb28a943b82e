#pragma once
// What the viewer window's status bar commands use: the designer program beside the viewer
// (frmCountdownViewer::StatusBar1_PanelClick runs the commands, for a click on a panel or Enter
// or Space on a command panel that has the keyboard; the maker's site panel opens
// maker::kWebAddress).
#include <string>
#include <string_view>

#include "display/StatusBarPanels.h"

namespace orv {

class frmCountdownViewer;

// True for the keys of the panels that run a command (the sound, the designer, the countdown's
// and the maker's web addresses): the panels that Tab reaches.
bool IsStatusBarCommand(std::string_view key);

// The full path of the designer program (kDesignerProgram) in the program folder.
std::string DesignerProgramPath();

// The messages of a designer program that is missing or does not start (after its path).
inline constexpr const char* kDesignerMissing = "The Countdown designer program could not be found.";
inline constexpr const char* kDesignerNotStarted = "The Countdown designer program could not be started.";

}  // namespace orv
