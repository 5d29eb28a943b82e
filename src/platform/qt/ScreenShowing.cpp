/*
 * Finds the screen of a widget's top-level window by trying three sources in turn, stopping at the
 * first one that yields a screen.
 */
#include "platform/qt/ScreenShowing.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/qt/DesktopAbilities.h"

namespace platform {

QScreen* ScreenShowing(const QWidget& widget) {
    // The top-level window is used because the frame geometry checked below exists only for a
    // window.
    const QWidget& window = *widget.window();
    if (desktop::Current().placesWindows)
        if (QScreen* shown = QGuiApplication::screenAt(window.frameGeometry().center())) return shown;
    if (QScreen* recorded = window.screen()) return recorded;
    return QGuiApplication::primaryScreen();
}

}  // namespace platform
