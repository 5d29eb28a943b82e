#pragma once
// What a window tells an X11 window manager beyond Qt's own window flags: one entry of its
// _NET_WM_STATE (skip the task bar, stay above). A window that is not mapped yet carries the
// entry in its property, which the window manager reads when it maps the window; a mapped
// window asks the window manager, which changes the state in place (the window keeps its id,
// place and size). Off X11 (the offscreen platform of the tests) nothing happens.
#include <QMargins>
#include <chrono>

class QWidget;

namespace platform::x11 {

// True when the program draws on an X11 display.
bool Available();

// Sets or clears `state` (such as "_NET_WM_STATE_SKIP_TASKBAR") for the top-level `window`.
void SetNetWmState(QWidget& window, const char* state, bool on);

// The frame the window manager puts around a normal top-level window with a title bar (its left,
// top, right and bottom widths), in pixels of the X server, for placing a window before it is
// shown: the window manager is asked (_NET_REQUEST_FRAME_EXTENTS, for a window that is never
// shown) and its answer awaited for at most `wait`. No frame (zeros) without a window manager
// that tells, or off X11.
QMargins FrameExtents(std::chrono::milliseconds wait);

}  // namespace platform::x11
