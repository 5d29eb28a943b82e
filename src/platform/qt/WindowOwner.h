#pragma once
// Which window of the program a new window belongs to, so that it opens where the user sees it and
// can answer it.
//
// A window of the program that keeps itself above the others (the alarm window) covers every
// window that is not transient for it: a window manager keeps it in a layer above the normal one,
// and with it every window transient for it (directly or through others), which opens at the top
// of that layer. So a dialog or box opened from a window in the normal layer while such a window is
// shown is made transient for it (for the one transient for the fewest windows, when there are
// several: the alarm window rather than a dialog opened over it, which may close sooner). One
// opened from a window in that layer already belongs to the window it is opened from (a dialog
// opened from a dialog above the alarm window belongs to that dialog).
//
// A window that keeps itself above the others must take the user's input whatever dialog is open
// under it: while a modal window would block the window it is to belong to (Startup Options blocks
// the viewer, and so every window of the viewer), it belongs to the newest modal window instead,
// which never blocks a window of its own. And a window whose owner closes keeps its place: it then
// belongs to the nearest window still shown that its owner belonged to (help opened from Startup
// Options over the alarm window stays over the alarm window), by the same rules.
//
// A modal window blocks the windows it belongs to; a click on one of them still gives it the
// keyboard, and keys sent to a blocked window are lost. The keyboard keeper hands the keyboard on
// to the modal window whenever a window it blocks takes it, so Escape and the modal window's
// shortcuts reach it whatever was clicked last.
class QWidget;

namespace platform {

// The top-level window a new window opened from `opener` (from the active window when null)
// belongs to: the opener's window, or, when that one lies in the normal layer, a visible window of
// the program that keeps itself above the others, as above. Null when there is neither.
QWidget* OwnerWindow(QWidget* opener);

// Makes the top-level `window` transient for OwnerWindow(opener) (or for the modal window that
// would block it, as above), so that a window manager keeps it above that window and places it over
// it. A window manager reads the link when it maps the window: call it before the window is shown.
// The link leaves the window's parent as it is (a window is never deleted with a window it only
// belongs to); it follows when the owner closes, as above.
void SetOwner(QWidget& window, QWidget* opener);

// Installs the keyboard keeper for the running application (once is enough; again does nothing).
void KeepKeyboardOnModalWindow();

}  // namespace platform
