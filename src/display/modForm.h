#pragma once
// The topmost pair as free functions (the same as clsZTFormUtilities).
class QWidget;

namespace orv::modForm {

void SetFormTopMost(QWidget& form);
void UnSetFormTopMost(QWidget& form);

// Makes the top-level `window` transient for the window that holds `opener` (or, while a window
// of the program that keeps itself above the others covers that one, for that window:
// platform::SetOwner): a window manager keeps it above that window (also when that one stays on
// top) and places it over it. A window on another screen than the one that shows the opener
// (platform::ScreenShowing) comes onto that screen, centred in its work area. Call it before the
// window is shown.
void SetOpener(QWidget& window, QWidget& opener);

}  // namespace orv::modForm
