#pragma once
// The timer tool bar of a viewer window (tbrTimerBar): Start, Pause, one button for each of the
// timer's days, hours, minutes and seconds, Clear and Help. A button is a keyed action of the
// bar (display/ToolBarButtons.h); each amount button carries a drop-down menu of two items, one
// that adds and one that removes a unit, whose choice becomes the button's command (its tag).
#include <QString>
#include <functional>
#include <string>

class QAction;
class QToolBar;

namespace orv {

// The buttons have fixed widths (pixels), as the old tool bars' buttons had, so that the bar
// looks the same whatever the captions read; the amount buttons are wider by their drop-down
// arrow. Together they fit a window 600 pixels wide.
inline constexpr int kTimerButtonWidth = 60;
inline constexpr int kTimerAmountButtonWidth = 76;

// Fills an empty tool bar with the buttons, separators and drop-down menus of the design.
// onButton runs for a click on a button (the drop-down buttons' main part included), onMenuItem
// for a chosen drop-down item.
void BuildTimerToolbar(QToolBar& bar, const std::function<void(QAction& button)>& onButton,
                       const std::function<void(QAction& item)>& onMenuItem);

// A drop-down item's key (the command it sets, "+1D") and the key of the button it belongs to.
std::string ButtonMenuKey(const QAction& item);
std::string ButtonMenuOwner(const QAction& item);

// The help text of the bar's Help button.
std::string TimerToolbarHelpText();

}  // namespace orv
