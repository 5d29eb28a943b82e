#pragma once
// What a window tells an X11 window manager beyond Qt's own window flags: one entry of its
// _NET_WM_STATE (skip the task bar, stay above). A window that is not mapped yet carries the
// entry in its property, which the window manager reads when it maps the window; a mapped
// window asks the window manager, which changes the state in place (the window keeps its id,
// place and size). Off X11 (the offscreen platform of the tests) nothing happens.
class QWidget;

namespace platform::x11 {

// True when the program draws on an X11 display.
bool Available();

// Sets or clears `state` (such as "_NET_WM_STATE_SKIP_TASKBAR") for the top-level `window`.
void SetNetWmState(QWidget& window, const char* state, bool on);

}  // namespace platform::x11
