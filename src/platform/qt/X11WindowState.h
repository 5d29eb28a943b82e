#pragma once
// What a window tells an X11 window manager beyond Qt's own window flags: one entry of its
// _NET_WM_STATE (skip the task bar, stay above), and the window it belongs to once it is shown.
// A window that is not mapped yet carries the entry in its property, which the window manager
// reads when it maps the window; a mapped window asks the window manager, which changes the state
// in place (the window keeps its id, place and size). Off X11 (the offscreen platform of the tests) nothing happens.
#include <QMargins>
#include <QRect>
#include <chrono>
#include <functional>
#include <optional>

class QWidget;
class QWindow;

namespace platform::x11 {

// True when the program draws on an X11 display.
bool Available();

// Sets or clears `state` (such as "_NET_WM_STATE_SKIP_TASKBAR") for the top-level `window`.
void SetNetWmState(QWidget& window, const char* state, bool on);

// Puts the top-level `window`, about to be mapped, on every desktop (workspace), so that it shows
// on the one the user is on, whichever that is and whatever window it belongs to: its
// _NET_WM_DESKTOP, which a window manager that follows the freedesktop rules reads as it takes the
// window on, in place of placing it with the window it belongs to. A window manager that places it
// on another desktop than the user's all the same is asked to move it to every desktop, also when
// it tells the desktop only once it has mapped the window (KWin).
void ShowOnEveryDesktop(QWidget& window);

// Whether the window manager names the top-level `window` its active window (_NET_ACTIVE_WINDOW on
// the root window): a window can have the keyboard for a moment without that (Qt hands the keyboard
// to a window it activates itself, and KWin takes it back from a window it does not let in). True
// without a window manager that keeps the active window, and off X11.
bool ActiveByWindowManager(QWidget& window);

// Calls `changed` whenever the window manager's active window changes, for as long as the
// top-level `window` lives. Nothing off X11.
void WatchActiveWindow(QWidget& window, std::function<void()> changed);

// Sets or clears the urgency of the top-level `window`: the urgency hint of its WM_HINTS and the
// _NET_WM_STATE_DEMANDS_ATTENTION state. A window manager that will not show the window (i3 keeps
// another program's window hidden behind a full-screen one) marks it and its desktop instead.
void SetUrgent(QWidget& window, bool on);

// Asks the window manager to activate the top-level `window` (_NET_ACTIVE_WINDOW, as an
// application asks), once it has taken the window on: Qt asks only when the window is mapped, and
// a window manager that keeps it unmapped (i3, behind a full-screen window) would never be asked.
void AskToActivate(QWidget& window);

// Asks the window manager to keep the top-level `window`, just shown, in its window switcher
// (Alt+Tab) and its window lists: some (xfwm4) leave out every window that belongs to another
// (a dialog transient for the countdown window) until the window asks otherwise, and their
// switcher lists only the windows the task bar does. Call it right after the window is shown: the
// window manager handles the request once it has taken the window on, which the window's showing
// asked for first.
void KeepInWindowSwitcher(QWidget& window);

// Tells the window manager that the shown top-level `window` now belongs to `owner`
// (WM_TRANSIENT_FOR), which keeps it above that window. Qt writes the link only as it maps a
// window; a window whose link changes while it is on the screen is told here. A window without a
// native window yet, or off X11, is left alone.
void SetTransientFor(const QWindow& window, const QWindow& owner);

// Whether the window manager leaves the top-level `window` floating (its place and size as the
// program and the user set them) rather than laying it out itself: i3, a tiling window manager
// that floats a window on the user's toggle or a rule of its configuration, marks its floating
// windows (I3_FLOATING_WINDOW), so under i3 the answer is yes or no. Other window managers do not
// tell: nothing; nothing off X11 or before the window has a native window.
std::optional<bool> Floating(const QWidget& window);

// Asks the window manager to move and size the shown top-level `window` so that its client area
// is `client` (Qt's pixels), whatever Qt takes the window's geometry to be: Qt asks only for a
// change from what the window manager last told it, and that lags behind while the window manager
// is still moving the window. Off X11, or before the window has a native window, nothing happens.
void RequestGeometry(const QWidget& window, const QRect& client);

// The frame the window manager puts around a normal top-level window with a title bar (its left,
// top, right and bottom widths), in pixels of the X server, for placing a window before it is
// shown: the window manager is asked (_NET_REQUEST_FRAME_EXTENTS, for a window that is never
// shown) and its answer awaited for at most `wait`. No frame (zeros) without a window manager
// that tells, or off X11.
QMargins FrameExtents(std::chrono::milliseconds wait);

}  // namespace platform::x11
