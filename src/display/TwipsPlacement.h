#pragma once
// Places a child widget at a rectangle given in twips, converting its edges so that controls that
// touch in twips touch on the screen.
#include <QWidget>

#include "platform/qt/Twips.h"

namespace orv {

inline void PlaceInTwips(QWidget& widget, double left, double top, double width, double height) {
    const double dpiX = widget.logicalDpiX(), dpiY = widget.logicalDpiY();
    const int x = platform::twips::ToPixelEdge(left, dpiX);
    const int y = platform::twips::ToPixelEdge(top, dpiY);
    widget.setGeometry(x, y, platform::twips::ToPixelEdge(left + width, dpiX) - x,
                       platform::twips::ToPixelEdge(top + height, dpiY) - y);
}

}  // namespace orv
