#pragma once
// Placing a dialog's controls where their design puts them, in twips of the dialog's screen.
class QWidget;

namespace orv::dialoglayout {

// Pixels for a length in twips on the widget's screen.
int Px(const QWidget& widget, double twips);
// Puts a control at left, top, width, height (twips) in its parent.
void Place(QWidget& control, double left, double top, double width, double height);
// Gives a window a fixed client area (twips), wider where the texts of its buttons and labels
// need it (the controls placed with Place spread out alike), and centres it on its screen.
void FixAndCentre(QWidget& window, double width, double height);

}  // namespace orv::dialoglayout
