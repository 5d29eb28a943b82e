#include "viewer/WindowGeometry.h"

#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/qt/Twips.h"

namespace orv {

namespace {

std::int32_t ToTwips(int pixels, double dpi) {
    const double t = std::nearbyint(platform::twips::FromPixels(pixels, dpi));
    return static_cast<std::int32_t>(std::clamp(t, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                                static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

int ToPixels(std::int32_t twips, double dpi) {
    const double p = std::nearbyint(platform::twips::ToPixels(twips, dpi));
    return static_cast<int>(std::clamp(p, -1e7, 1e7));
}

}  // namespace

TwipsRect WindowGeometry::Read() const {
    // Unchanged since it was applied: the very values given. The window manager's frame, added
    // after the window was placed, changes neither the position nor the client size.
    if (m_Applied && m_Window.pos() == m_Applied->position && m_Window.size() == m_Applied->client)
        return m_Applied->twips;
    const QRect outer = m_Window.frameGeometry();
    const double dpiX = m_Window.logicalDpiX();
    const double dpiY = m_Window.logicalDpiY();
    return {ToTwips(outer.x(), dpiX), ToTwips(outer.y(), dpiY), ToTwips(outer.width(), dpiX),
            ToTwips(outer.height(), dpiY)};
}

void WindowGeometry::Apply(const TwipsRect& rect) {
    const double dpiX = m_Window.logicalDpiX();
    const double dpiY = m_Window.logicalDpiY();
    // The frame around the client area, as far as it is known yet (none before the first show).
    const QRect outer = m_Window.frameGeometry();
    const QRect client = m_Window.geometry();
    const int frameWidth = std::max(0, outer.width() - client.width());
    const int frameHeight = std::max(0, outer.height() - client.height());
    m_Window.move(ToPixels(rect.left, dpiX), ToPixels(rect.top, dpiY));
    m_Window.resize(std::max(1, ToPixels(rect.width, dpiX) - frameWidth),
                    std::max(1, ToPixels(rect.height, dpiY) - frameHeight));
    m_Applied = Applied{rect, m_Window.pos(), m_Window.size()};
}

}  // namespace orv
