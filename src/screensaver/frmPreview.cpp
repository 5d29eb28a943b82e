/*
 * Builds the preview window: a frameless tool window sized from twip design measures at the
 * screen's logical DPI, holding a label that stretches a picture drawn in code. SamplePicture
 * paints the fixed sample with QPainter; the constructor converts the form and image rectangles to
 * pixels and places the label, whose rectangle overhangs the window and is clipped by it.
 */
#include "screensaver/frmPreview.h"

#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "platform/qt/Twips.h"

namespace orv {

namespace {

// The design rectangles, in twips.
constexpr double kFormWidth = 2280, kFormHeight = 1755;
// Left -15 + 2325 = 2310 passes the form's 2280, and top 15 + 1845 = 1860 passes its 1755, so the
// image overhangs the right and bottom edges.
constexpr double kImageLeft = -15, kImageTop = 15, kImageWidth = 2325, kImageHeight = 1845;

constexpr int kPictureWidth = 166;
constexpr int kPictureHeight = 130;

}  // namespace

QImage frmPreview::SamplePicture() {
    QImage picture(kPictureWidth, kPictureHeight, QImage::Format_RGB888);
    picture.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The window's title band.
    p.fillRect(0, 0, kPictureWidth, 14, QColor(0x00, 0x00, 0x80));
    // QPainter keeps its own copy of the font, so each change below is applied again through
    // setFont.
    QFont font = p.font();
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(4, 0, kPictureWidth - 8, 14), Qt::AlignVCenter | Qt::AlignLeft, "Orvane Chronelle");
    // The event picture on the left, the caption and the date on the right.
    p.fillRect(4, 18, 60, 60, QColor(0x30, 0x70, 0xC0));
    p.fillRect(14, 48, 40, 30, QColor(0x20, 0x90, 0x40));
    p.setBrush(QColor(0xF8, 0xD0, 0x40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(46, 32), 7, 7);
    p.setPen(QColor(0x10, 0x10, 0x10));
    font.setPixelSize(13);
    p.setFont(font);
    p.drawText(QRect(68, 18, 94, 28), Qt::AlignCenter, "New Year");
    font.setPixelSize(10);
    font.setBold(false);
    p.setFont(font);
    p.drawText(QRect(68, 46, 94, 16), Qt::AlignCenter, "Jan 01, 2100");
    // The four numbers with their unit captions.
    const char* numbers[] = {"27", "14", "05", "42"};
    const char* units[] = {"Days", "Hours", "Min", "Sec"};
    for (int i = 0; i < 4; ++i) {
        // The boxes are 38 pixels wide, one every 40 pixels: the fourth spans 124 to 161, inside
        // the 166-pixel width.
        const QRect box(4 + i * 40, 84, 38, 26);
        p.fillRect(box, QColor(0x00, 0x00, 0x00));
        font.setPixelSize(16);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(0xFF, 0x40, 0x40));
        p.drawText(box, Qt::AlignCenter, numbers[i]);
        font.setPixelSize(9);
        font.setBold(false);
        p.setFont(font);
        p.setPen(QColor(0x10, 0x10, 0x10));
        p.drawText(QRect(box.left(), 112, box.width(), 14), Qt::AlignCenter, units[i]);
    }
    return picture;
}

frmPreview::frmPreview(QWidget* parent) : QWidget(parent) {
    setObjectName("frmPreview");
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::Tool);
    setWindowTitle("preview");
    setAutoFillBackground(true);
    const double dpi = logicalDpiX();
    using platform::twips::ToPixelEdge;
    resize(ToPixelEdge(kFormWidth, dpi), ToPixelEdge(kFormHeight, dpi));

    m_pImage = new QLabel(this);
    m_pImage->setObjectName("Image1");
    m_pImage->setScaledContents(true);
    m_pImage->setPixmap(QPixmap::fromImage(SamplePicture()));
    // Each edge is converted on its own and the size is their difference, so the right and bottom
    // edges land where the edge conversion puts them rather than at the left edge plus a
    // separately rounded width.
    const int left = ToPixelEdge(kImageLeft, dpi);
    const int top = ToPixelEdge(kImageTop, dpi);
    m_pImage->setGeometry(left, top, ToPixelEdge(kImageLeft + kImageWidth, dpi) - left,
                          ToPixelEdge(kImageTop + kImageHeight, dpi) - top);
}

}  // namespace orv
