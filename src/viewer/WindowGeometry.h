#pragma once
// The one accessor through which a viewer window is moved, sized and read: the outer frame of
// the window, in twips held as 32-bit values. A window that nobody moved or sized reads back
// exactly the values it was given (pixels and twips do not convert back and forth exactly, so
// the accessor remembers what it applied), while a move or a size change of even one pixel
// reads as new values.
#include <QPoint>
#include <QSize>
#include <cstdint>
#include <optional>

class QWidget;

namespace orv {

struct TwipsRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const TwipsRect&) const = default;
};

class WindowGeometry {
public:
    explicit WindowGeometry(QWidget& window) : m_Window(window) {}

    // The outer frame in twips.
    TwipsRect Read() const;
    // Moves and sizes the window so that its outer frame is the rectangle.
    void Apply(const TwipsRect& rect);

private:
    QWidget& m_Window;
    struct Applied {
        TwipsRect twips;
        QPoint position;  // the frame's top left corner in pixels, as the window took it
        QSize client;     // the client size in pixels, as the window took it
    };
    std::optional<Applied> m_Applied;
};

}  // namespace orv
