#include "display/clsZTFormUtilities.h"

#include <QWidget>
#include <QWindow>

#include "platform/qt/X11WindowState.h"

namespace orv {
namespace {

// Changing a window's flags takes it off the screen; it comes back where it was and as large.
// A shown window on X11 is not re-created: the window manager is asked to change its state, so
// it keeps its id, its frame, its place and its size.
void StayOnTop(QWidget& form, bool on) {
    QWidget& window = *form.window();
    if (window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) != on && window.isVisible() &&
        window.windowHandle() && platform::x11::Available()) {
        const Qt::WindowFlags flags = window.windowFlags().setFlag(Qt::WindowStaysOnTopHint, on);
        window.overrideWindowFlags(flags);
        window.windowHandle()->setFlags(flags);
        platform::x11::SetNetWmState(window, "_NET_WM_STATE_ABOVE", on);
    } else if (window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) != on) {
        const QRect place = window.geometry();
        const bool shown = window.isVisible();
        window.setWindowFlag(Qt::WindowStaysOnTopHint, on);
        window.setGeometry(place);
        if (shown) window.show();
    }
    // A window put on top also comes to the front.
    if (on && window.isVisible()) window.raise();
}

}  // namespace

void clsZTFormUtilities::SetTopMost(QWidget& form) { StayOnTop(form, true); }
void clsZTFormUtilities::UnSetTopMost(QWidget& form) { StayOnTop(form, false); }

}  // namespace orv
