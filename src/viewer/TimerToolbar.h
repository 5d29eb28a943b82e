#pragma once
// The timer tool bar of a viewer window (tbrTimerBar): Start, Pause, one button for each of the
// timer's days, hours, minutes and seconds, Clear and Help. A button is a keyed action of the
// bar (display/ToolBarButtons.h); each amount button carries a drop-down menu of two items, one
// that adds and one that removes a unit, whose choice becomes the button's command (its tag).
// From the keyboard, Tab reaches every button, Enter or Space presses it, and Down, Alt+Down or
// F4 opens an amount button's menu. What a press did is said to a screen reader: the new amount,
// that the timer started, paused or runs on.
#include <QString>
#include <functional>
#include <string>

class QAction;
class QToolBar;

namespace orv {

// The buttons are at least this wide (pixels, at the bar's own type size), so that the bar keeps
// its look while the captions are short; the amount buttons are wider by their drop-down arrow.
// A button whose caption needs more takes the width it needs. When the bar is too narrow for all
// of them (large amounts in a small window), the buttons' type, and their least widths with it,
// shrink half a point at a time until every button fits, down to kTimerSmallestPoints: a window
// 600 pixels wide shows every caption the bar can have, whole.
inline constexpr int kTimerButtonWidth = 60;
inline constexpr int kTimerAmountButtonWidth = 76;
inline constexpr double kTimerSmallestPoints = 5.0;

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
