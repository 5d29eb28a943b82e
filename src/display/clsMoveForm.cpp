/*
 * Positions a window inside its screen's work area in twips: Refresh stores the area's edges, each
 * placement derives a left and top from those edges and the window's frame size, and MoveTo
 * converts them back to pixel edges. Only BottomForm records itself in LastMove.
 */
#include "display/clsMoveForm.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/qt/Twips.h"

namespace orv {
namespace {
namespace twips = platform::twips;
}  // namespace

double clsMoveForm::FormWidth(const QWidget& form) const {
    return twips::FromPixels(form.frameGeometry().width(), form.logicalDpiX());
}
double clsMoveForm::FormHeight(const QWidget& form) const {
    return twips::FromPixels(form.frameGeometry().height(), form.logicalDpiY());
}

void clsMoveForm::Refresh(QWidget& form) {
    // A window that is not yet on a screen is measured against the primary screen; with no screen
    // at all, the stored edges keep their old values.
    QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    if (area.isValid()) {
        m_sngWidth = static_cast<float>(twips::FromPixels(area.x() + area.width(), form.logicalDpiX()));
        m_sngHeight = static_cast<float>(twips::FromPixels(area.y() + area.height(), form.logicalDpiY()));
        m_sngLeft = static_cast<float>(twips::FromPixels(area.x(), form.logicalDpiX()));
        m_sngTop = static_cast<float>(twips::FromPixels(area.y(), form.logicalDpiY()));
    } else {
        // Without a valid work area, the whole screen's size is taken, and Left and Top keep
        // whatever they held before.
        m_sngWidth = static_cast<float>(twips::FromPixels(screen->geometry().width(), form.logicalDpiX()));
        m_sngHeight = static_cast<float>(twips::FromPixels(screen->geometry().height(), form.logicalDpiY()));
    }
}

void clsMoveForm::MoveTo(QWidget& form, double leftTwips, double topTwips) {
    form.move(twips::ToPixelEdge(leftTwips, form.logicalDpiX()), twips::ToPixelEdge(topTwips, form.logicalDpiY()));
}

// For a work area that starts at 0, 0 these are the plain placements; for one that does not,
// the arithmetic keeps the window inside the area.
void clsMoveForm::CenterForm(QWidget& form) {
    // With Left 100 and Width (the right edge) 1100, a window 400 twips wide gets (1100 - 400 +
    // 100) / 2 = 400, so it spans 400 to 800 around the area's middle at 600.
    MoveTo(form, (m_sngWidth - FormWidth(form) + m_sngLeft) / 2, (m_sngHeight - FormHeight(form) + m_sngTop) / 2);
}

void clsMoveForm::TopForm(QWidget& form) { MoveTo(form, (m_sngWidth - FormWidth(form) + m_sngLeft) / 2, m_sngTop); }

void clsMoveForm::BottomForm(QWidget& form) {
    MoveTo(form, (m_sngWidth - FormWidth(form) + m_sngLeft) / 2, m_sngHeight - FormHeight(form) + m_sngTop);
    m_sLastMove = "bottom";
}

void clsMoveForm::LeftForm(QWidget& form) { MoveTo(form, m_sngLeft, m_sngHeight - FormHeight(form) + m_sngTop); }

void clsMoveForm::RightForm(QWidget& form) {
    MoveTo(form, m_sngWidth - FormWidth(form) + m_sngLeft, m_sngHeight - FormHeight(form) + m_sngTop);
}

// An empty or unrecognised LastMove, compared case-sensitively, leaves the window where it is.
void clsMoveForm::MoveLast(QWidget& form) {
    if (m_sLastMove == "top") TopForm(form);
    else if (m_sLastMove == "bottom") BottomForm(form);
    else if (m_sLastMove == "left") LeftForm(form);
    else if (m_sLastMove == "right") RightForm(form);
    else if (m_sLastMove == "center") CenterForm(form);
}

}  // namespace orv
