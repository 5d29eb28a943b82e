/*
 * Lays out dialog controls from rectangles given in twips. Place stores each control's design
 * rectangle as a widget property and sets its geometry unscaled. FixAndCentre, TextFactors and
 * PlaceStretched later read those stored rectangles back from the window's direct children, then
 * widen or stretch the layout so the texts fit. A control must therefore be placed with Place, as
 * a direct child, before these functions run. Any other child is left where it is.
 */
#include "viewer/DialogLayout.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QRectF>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "platform/qt/ScreenShowing.h"
#include "platform/qt/Twips.h"

namespace orv::dialoglayout {

namespace {

constexpr const char* kDesignRect = "designTwips";

// Both edges are converted and the size is taken as their difference. Neighbours sharing an edge
// in twips then share it in pixels. For example, factor 1.5, left 100 and width 200 give the edges
// 150 and 450.
void PlaceScaled(QWidget& control, const QRectF& r, double factor, double factorY = 1.0) {
    const int x = Px(control, r.left() * factor);
    const int y = Px(control, r.top() * factorY);
    control.setGeometry(x, y, Px(control, (r.left() + r.width()) * factor) - x,
                        Px(control, (r.top() + r.height()) * factorY) - y);
}

// How much wider than its design the dialog must be for every button's and one-line label's text
// to fit: the design's widths were made for a narrower type than the desktop's.
double WidthFactor(const QWidget& window) {
    double factor = 1.0;
    // Only direct children are checked, as the other functions do.
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QVariant design = child->property(kDesignRect);
        if (!design.isValid() || child->width() <= 0) continue;
        const auto* label = qobject_cast<QLabel*>(child);
        // Only buttons and one-line text labels without a picture count.
        if (!qobject_cast<QAbstractButton*>(child) && !(label && !label->wordWrap() && label->pixmap().isNull()))
            continue;
        // For example, a button 80 pixels wide whose text wants 100 raises the factor to 1.25.
        factor = std::max(factor, static_cast<double>(child->sizeHint().width()) / child->width());
    }
    // The widening is capped at twice the design width.
    return std::min(factor, 2.0);
}

}  // namespace

int Px(const QWidget& widget, double twips) { return platform::twips::ToPixelEdge(twips, widget.logicalDpiX()); }

void Place(QWidget& control, double left, double top, double width, double height) {
    const QRectF design(left, top, width, height);
    control.setProperty(kDesignRect, design);
    PlaceScaled(control, design, 1.0);
}

void FixAndCentre(QWidget& window, double width, double height) {
    const double factor = WidthFactor(window);
    if (factor > 1.0)
        for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QVariant design = child->property(kDesignRect);
            if (design.isValid()) PlaceScaled(*child, design.toRectF(), factor);
        }
    // Only the width grows. The height stays at its design value.
    window.setFixedSize(Px(window, width * factor), Px(window, height));
    // On the screen that shows the window's opener, when it has one.
    const QWidget* opener = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    // A window without a parent centres on its own screen.
    const QScreen* screen = opener ? platform::ScreenShowing(*opener) : window.screen();
    // If there is still no screen, the primary one is used. With none at all, the window is not
    // moved.
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // The window is centred in the available area, which leaves out the space that panels
        // reserve.
        window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
    }
}

Factors TextFactors(QWidget& window) {
    // The controls go back to their design size first, so the ratios measure the design and not an
    // earlier stretch.
    PlaceStretched(window, 1.0, 1.0);
    Factors factors;
    factors.x = WidthFactor(window);
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const auto* label = qobject_cast<QLabel*>(child);
        if (label == nullptr || label->wordWrap() || !label->pixmap().isNull() || label->height() <= 0 ||
            !label->property(kDesignRect).isValid())
            continue;
        // A pixel more than the text needs, so that rounding the stretched edges loses none of it.
        factors.y = std::max(factors.y, (label->sizeHint().height() + 1.0) / label->height());
    }
    // The height factor has the same cap of 2 as the width factor.
    factors.y = std::min(factors.y, 2.0);
    return factors;
}

void PlaceStretched(QWidget& window, double factorX, double factorY) {
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QVariant design = child->property(kDesignRect);
        // Controls without a stored design rectangle keep their current geometry.
        if (design.isValid()) PlaceScaled(*child, design.toRectF(), factorX, factorY);
    }
}

}  // namespace orv::dialoglayout
