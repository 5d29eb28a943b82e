#include "display/modForm.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "display/clsZTFormUtilities.h"
#include "platform/qt/ScreenShowing.h"
#include "platform/qt/WindowOwner.h"

namespace orv::modForm {

void SetFormTopMost(QWidget& form) { clsZTFormUtilities().SetTopMost(form); }
void UnSetFormTopMost(QWidget& form) { clsZTFormUtilities().UnSetTopMost(form); }

void SetOpener(QWidget& window, QWidget& opener) {
    QWidget& top = *opener.window();
    if (&top == window.window()) return;
    platform::SetOwner(window, &opener);
    // It opens on the screen that shows the opener (with several monitors, not on the primary
    // one), centred in that screen's work area as the window centres itself.
    QScreen* screen = platform::ScreenShowing(top);
    if (!screen || !window.windowHandle() || screen == window.screen()) return;
    window.windowHandle()->setScreen(screen);
    const QRect area = screen->availableGeometry();
    window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
}

}  // namespace orv::modForm
