#pragma once
// What the viewer window's status bar commands use: the designer program beside the viewer and
// the maker's web site (frmCountdownViewer::StatusBar1_PanelClick runs the commands).
#include <string>
#include <string_view>

namespace orv {

class frmCountdownViewer;

// The designer program in the program folder, and its full path there.
inline constexpr std::string_view kDesignerProgramName = "Orvane Designer 6.exe";
std::string DesignerProgramPath();

// The messages of a designer program that is missing or does not start (after its path).
inline constexpr const char* kDesignerMissing = "The Countdown designer program could not be found.";
inline constexpr const char* kDesignerNotStarted = "The Countdown designer program could not be started.";

// The key of the panel of the maker's web site, and the address that panel opens.
inline constexpr std::string_view kMakerSiteKey = "www.orvane-chronelle.example";
inline constexpr std::string_view kMakerSiteAddress = "https://www.orvane-chronelle.example/";

}  // namespace orv
