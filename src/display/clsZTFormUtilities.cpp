#include "display/clsZTFormUtilities.h"

#include <QWidget>

namespace orv {
namespace {

// Changing a window's flags takes it off the screen; it comes back where it was and as large.
void StayOnTop(QWidget& form, bool on) {
    QWidget& window = *form.window();
    if (window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) != on) {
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
