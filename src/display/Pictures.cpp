#include "display/Pictures.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>
#include <QtMath>

#include "platform/RunTimeError.h"
#include "platform/qt/QtText.h"

namespace orv {
namespace {

// The largest screen in device pixels; invalid when there is none.
QSize LargestScreen() {
    QSize largest;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QSize size = screen->size() * screen->devicePixelRatio();
        if (!largest.isValid() || size.width() * size.height() > largest.width() * largest.height()) largest = size;
    }
    return largest;
}

}  // namespace

QPixmap LoadPicture(const std::string& path) {
    if (path.empty()) return {};
    const QString file = platform::ToQ(path);
    if (!QFileInfo(file).isFile()) platform::Raise(platform::err::FileNotFound, {}, "LoadPicture");
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // The size its header claims, before anything is decoded: the decoder's own buffers follow
    // that claim (a progressive JPEG keeps every pixel's coefficients), whatever size is asked of
    // the output.
    const QSize full = reader.size();
    if (!full.isValid() || static_cast<long long>(full.width()) * full.height() > kMaxPicturePixels)
        platform::Raise(481, "Invalid picture", "LoadPicture");
    // A picture larger than every screen is never shown at its full size: it is read at the size
    // of the largest screen, which the JPEG decoder does at a fraction of the cost.
    const QSize screen = LargestScreen();
    if (screen.isValid() && (full.width() > screen.width() || full.height() > screen.height()))
        reader.setScaledSize(full.scaled(screen, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull()) platform::Raise(481, "Invalid picture", "LoadPicture");
    return QPixmap::fromImage(image);
}

QPixmap ClockPicture() {
    constexpr int kWidth = 416, kHeight = 288;
    QPixmap pixmap(kWidth, kHeight);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    // A warm backdrop, brighter in the middle.
    QRadialGradient backdrop(kWidth / 2.0, kHeight / 2.0, kWidth * 0.7);
    backdrop.setColorAt(0, QColor(250, 236, 200));
    backdrop.setColorAt(1, QColor(150, 98, 52));
    p.fillRect(pixmap.rect(), backdrop);

    // The case and the face.
    const QPointF centre(kWidth / 2.0, kHeight / 2.0 - 8);
    const double radius = 112;
    p.setPen(QPen(QColor(70, 45, 20), 6));
    p.setBrush(QColor(184, 134, 11));
    p.drawEllipse(centre, radius + 10, radius + 10);
    QRadialGradient face(centre, radius);
    face.setColorAt(0, QColor(255, 255, 250));
    face.setColorAt(1, QColor(228, 222, 205));
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(face);
    p.drawEllipse(centre, radius, radius);

    // Minute marks, heavier at the hours.
    for (int i = 0; i < 60; ++i) {
        const double a = qDegreesToRadians(i * 6.0);
        const bool hour = i % 5 == 0;
        const double outer = radius - 6, inner = outer - (hour ? 16 : 7);
        p.setPen(QPen(QColor(30, 30, 30), hour ? 4 : 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(centre.x() + inner * std::sin(a), centre.y() - inner * std::cos(a)),
                   QPointF(centre.x() + outer * std::sin(a), centre.y() - outer * std::cos(a)));
    }

    // The hands at ten past ten, the way clocks are shown; the second hand in red.
    const auto hand = [&](double degrees, double length, double width, const QColor& colour) {
        const double a = qDegreesToRadians(degrees);
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(centre, QPointF(centre.x() + length * std::sin(a), centre.y() - length * std::cos(a)));
    };
    hand(305, radius * 0.55, 9, QColor(25, 25, 25));
    hand(60, radius * 0.8, 6, QColor(25, 25, 25));
    hand(180, radius * 0.85, 2, QColor(200, 20, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 20, 20));
    p.drawEllipse(centre, 6, 6);

    // Two bells on top, as on an alarm clock.
    p.setPen(QPen(QColor(70, 45, 20), 3));
    p.setBrush(QColor(205, 160, 40));
    for (const double side : {-1.0, 1.0}) {
        const QPointF bell(centre.x() + side * 92, centre.y() - radius + 2);
        p.drawChord(QRectF(bell.x() - 36, bell.y() - 34, 72, 68), 0, 180 * 16);
    }
    return pixmap;
}

QPixmap MusicNotesIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // Two note heads, their stems and the beam that joins them.
    p.drawEllipse(QRectF(1, 10, 5, 4));
    p.drawEllipse(QRectF(9, 8, 5, 4));
    p.fillRect(QRectF(5, 3, 1.5, 9), Qt::black);
    p.fillRect(QRectF(13, 1, 1.5, 9), Qt::black);
    QPainterPath beam;
    beam.moveTo(5, 3);
    beam.lineTo(14.5, 1);
    beam.lineTo(14.5, 3.5);
    beam.lineTo(5, 5.5);
    beam.closeSubpath();
    p.drawPath(beam);
    return pixmap;
}

}  // namespace orv
