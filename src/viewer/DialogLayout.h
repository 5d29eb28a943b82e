#pragma once
// Placing a dialog's controls where their design puts them, in twips of the dialog's screen.
class QWidget;

namespace orv::dialoglayout {

// Pixels for a length in twips on the widget's screen.
int Px(const QWidget& widget, double twips);
// Puts a control at left, top, width, height (twips) in its parent.
void Place(QWidget& control, double left, double top, double width, double height);
// Gives a window a fixed client area (twips), wider where the texts of its buttons and labels
// need it (the controls placed with Place spread out alike), and centres it on its screen: the
// screen that shows the window that opened it, when it has a parent (platform::ScreenShowing).
void FixAndCentre(QWidget& window, double width, double height);

// How many times wider and taller than their design the controls placed with Place must be for
// their texts to fit (the buttons' and one-line labels' across, the one-line labels' down),
// measured at the design's size: 1 where they fit, 2 at most.
struct Factors {
    double x = 1.0;
    double y = 1.0;
};
Factors TextFactors(QWidget& window);
// Puts every control placed with Place at its design rectangle stretched by the two factors: the
// controls of a sizable window follow its size.
void PlaceStretched(QWidget& window, double factorX, double factorY);

}  // namespace orv::dialoglayout
