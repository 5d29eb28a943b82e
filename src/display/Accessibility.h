#pragma once
// What assistive technology (a screen reader) reads of the display's own widgets, which Qt
// cannot know by itself: a display panel as static text (a graphic when it shows only a picture)
// named by its accessible name or its label panel; a status bar panel that paints its own date
// or time; both with what they show as value and as read-only text. A text panel of the status
// bar that Tab reaches (a command) as a button with a press action, any other as static text. A
// tool button as a button with a press action, and one with a drop-down menu as a menu button
// whose show-menu action opens the menu. And the alarm window as an alert whose description and
// value are its message. And a word said once about a change that shows on no control that has
// the keyboard (see Announce).
#include <QRect>
#include <QRectF>
#include <QString>
#include <vector>

class QWidget;

namespace orv {

// Installs the interfaces above with Qt's accessibility; later calls do nothing. Every display
// panel installs them as it is made, before anyone can ask for its interface.
void InstallAccessibility();

// Tells assistive technology that the text a widget shows changed from `before` to `after` (when
// one listens), so a screen reader reads it again.
void TellTextChanged(QWidget* widget, const QString& before, const QString& after);

// Says `words` once to a screen reader (when one listens), as a notification that shows in the
// window of `near`: for a change that a control's own telling does not carry, such as what a
// press of a button did. Each call says its words, the same as the last ones too. Nothing is seen:
// the notification has no place on the screen, and it is not reached by the keyboard.
void Announce(QWidget& near, const QString& words);

// The places of a text's characters drawn in `area`, as whole pixels that stay inside it: a
// character cut off by its edge keeps the part inside, one wholly outside an empty rectangle.
std::vector<QRect> PlacesIn(const QRect& area, const std::vector<QRectF>& places);

}  // namespace orv
