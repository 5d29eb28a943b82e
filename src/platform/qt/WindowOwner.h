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
//
// A window that keeps itself above the others may be one that a window manager's window switcher
// leaves out (a tool window without a task bar button, under openbox), and one that it does not
// give the keyboard back to when a window over it closes (the alarm window). While it is shown, the
// keeper hands it the keyboard that comes to a window it covers, as a modal dialog is reached
// through the window it blocks: Alt+Tab back to the program, a click on its countdown window, or a
// window over it that closes reaches it. And as it closes, the keyboard goes back to where it was
// before (the caption dialog), not to whatever window the window manager picks.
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

// Keeps the top-level `window` reachable from the keyboard while it is shown: a window of the
// program it covers that takes the keyboard hands it on to it, or to the window over it that had
// the keyboard last (a dialog opened over it), unless a modal window blocks it. It covers the
// windows it belongs to and every window of the normal layer; never a menu, a window that belongs
// to it, nor another window kept above the others that does not lie under it (a dialog opened
// before it). When it closes with the keyboard, the keyboard goes back to the window of the program
// that had it last besides it, when that one is still shown. Call it once the window is made; the
// window may go and come again.
void KeepReachableByKeyboard(QWidget& window);

// Called by a window kept reachable as it closes, before it goes off the screen: when it has the
// keyboard, the keyboard goes back now to the window of the program that had it last besides it.
// A window manager lets a program move the keyboard between its own windows while one of them has
// it; once the window is gone, it may refuse the program's request (openbox does for a dialog that
// belongs to another window) and pick a window itself.
void ReturnKeyboardBeforeClosing(QWidget& window);

}  // namespace platform
