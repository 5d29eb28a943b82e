#pragma once
// Whether a window shows its texts whole: a text's width (and, for wrapped text, its height)
// against the room its widget gives it, and a widget's rectangle against its window. The window
// tests of the dialogs check every control with these instead of counting pixels of a grab.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QStyle>
#include <QWidget>
#include <string>

namespace fakes {

inline std::string Describe(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

inline std::string NameOf(const QWidget& widget) {
    const QString name = widget.objectName();
    return name.isEmpty() ? std::string(widget.metaObject()->className()) : name.toStdString();
}

// The widget's rectangle in the coordinates of the window's client area.
inline QRect RectIn(const QWidget& widget, const QWidget& window) {
    return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

// The widget lies wholly inside the window's client area.
inline ::testing::AssertionResult Inside(const QWidget& widget, const QWidget& window) {
    const QRect r = RectIn(widget, window);
    if (QRect(QPoint(0, 0), window.size()).contains(r)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << NameOf(widget) << " at " << Describe(r) << " reaches outside "
                                         << NameOf(window) << " of " << window.width() << "x" << window.height();
}

// The text, drawn in the font with the flags, needs no more than the room.
inline ::testing::AssertionResult TextFitsRoom(const QString& text, const QFont& font, const QRect& room, int flags,
                                               const std::string& what) {
    const QRect needed = QFontMetrics(font).boundingRect(room, flags, text);
    if (needed.width() <= room.width() && needed.height() <= room.height()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << ": \"" << text.toStdString() << "\" needs " << needed.width()
                                         << "x" << needed.height() << " and has " << room.width() << "x"
                                         << room.height();
}

// A push button's caption fits inside the button's frame and margins.
inline ::testing::AssertionResult CaptionFits(const QPushButton& button) {
    const QStyle* style = button.style();
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button) +
                       2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
    QRect room = button.rect();
    room.setWidth(room.width() - margin);
    return TextFitsRoom(button.text(), button.font(), room, Qt::AlignCenter | Qt::TextShowMnemonic, NameOf(button));
}

// A label's text fits inside its contents rectangle, wrapped when the label wraps.
inline ::testing::AssertionResult CaptionFits(const QLabel& label) {
    QRect room = label.contentsRect();
    const int margin = label.margin();
    room.adjust(margin, margin, -margin, -margin);
    const int flags = static_cast<int>(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0) |
                      (label.buddy() != nullptr ? Qt::TextShowMnemonic : 0);
    return TextFitsRoom(label.text(), label.font(), room, flags, NameOf(label));
}

// Every push button and text label among the window's children lies inside the window and shows
// its text whole (hidden ones and pictures aside).
inline void ExpectEveryCaptionFits(const QWidget& window) {
    for (const QWidget* child : window.findChildren<QWidget*>()) {
        if (!child->isVisibleTo(&window)) continue;
        if (const auto* button = qobject_cast<const QPushButton*>(child)) {
            EXPECT_TRUE(Inside(*button, window));
            EXPECT_TRUE(CaptionFits(*button));
        } else if (const auto* label = qobject_cast<const QLabel*>(child); label && label->pixmap().isNull()) {
            EXPECT_TRUE(Inside(*label, window));
            if (!label->text().isEmpty()) {
                EXPECT_TRUE(CaptionFits(*label));
            }
        }
    }
}

}  // namespace fakes

namespace fakes {

// The widget lies inside the window with at least `margin` pixels between it and each edge of the
// client area: its text does not touch the window's edge.
inline ::testing::AssertionResult ClearOfEdges(const QWidget& widget, const QWidget& window, int margin) {
    const QRect r = RectIn(widget, window);
    if (QRect(QPoint(0, 0), window.size()).marginsRemoved(QMargins(margin, margin, margin, margin)).contains(r))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << NameOf(widget) << " at " << Describe(r) << " is within " << margin
                                         << " pixels of an edge of " << NameOf(window) << " of " << window.width()
                                         << "x" << window.height();
}

}  // namespace fakes
