#pragma once
// The screen that shows a window, for placing the windows it opens.
//
// Qt's record of a window's screen (QWidget::screen()) is not always that screen: when the
// desktop makes its screens again (a monitor moved, the primary monitor changed), Qt hands the
// windows of a screen that went to the primary one and keeps them there, though none of them
// moved. Where a program places its windows itself, the screen under the centre of the window's
// frame is the one that shows it. A desktop that places windows itself (Wayland) tells a program
// nothing of where its window is, only which screen shows it: there Qt's record is the answer.
class QScreen;
class QWidget;

namespace platform {

// The screen that shows the top-level window of `widget` (Qt's record of its screen when the
// centre of its frame lies on none; the primary screen when Qt has none either). Null only
// without any screen.
QScreen* ScreenShowing(const QWidget& widget);

}  // namespace platform
