#include "viewer/DialogLayout.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/qt/Twips.h"

namespace orv::dialoglayout {

int Px(const QWidget& widget, double twips) { return platform::twips::ToPixelEdge(twips, widget.logicalDpiX()); }

void Place(QWidget& control, double left, double top, double width, double height) {
    const int x = Px(control, left);
    const int y = Px(control, top);
    control.setGeometry(x, y, Px(control, left + width) - x, Px(control, top + height) - y);
}

void FixAndCentre(QWidget& window, double width, double height) {
    window.setFixedSize(Px(window, width), Px(window, height));
    if (const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
    }
}

}  // namespace orv::dialoglayout
