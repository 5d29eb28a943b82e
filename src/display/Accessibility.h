#pragma once
// What assistive technology (a screen reader) reads of the display's own widgets, which Qt
// cannot know by itself: a display panel as static text (a graphic when it shows only a picture)
// named by its accessible name or its label panel, with its shown text as value; a status bar
// panel that paints its own date or time, with that text as value; and the alarm window as an
// alert whose description and value are its message.
class QAccessibleInterface;
class QObject;
class QString;

namespace orv {

// Installs the interfaces above with Qt's accessibility; later calls do nothing. Every display
// panel installs them as it is made, before anyone can ask for its interface.
void InstallAccessibility();

}  // namespace orv
