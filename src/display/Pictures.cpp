#include "display/Pictures.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>
#include <QtMath>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "display/PictureStreams.h"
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

[[noreturn]] void RaiseInvalidPicture() { platform::Raise(481, "Invalid picture", "LoadPicture"); }

// What the budget needs of a JPEG: its frame header and its scans.
struct JpegLayout {
    int width = 0, height = 0;
    bool progressive = false;
    struct Part {
        int h = 0, v = 0;  // sampling factors
    };
    std::vector<Part> parts;
    int firstScanParts = 0;
    int scans = 0;
};

// Reads a JPEG's markers from its start to its end (or to the scan past kMaxJpegScans), skipping
// the data between them; nothing is decoded. Empty when the markers do not make a JPEG frame the
// decoder would take.
std::optional<JpegLayout> ReadJpegLayout(QIODevice& device) {
    pictures::ByteStream in(device);
    if (in.Next() != 0xFF || in.Next() != 0xD8) return std::nullopt;
    JpegLayout layout;
    bool haveFrame = false;
    for (;;) {
        // The next marker: an FF (any number of them) followed by a byte other than 00, which
        // stands for an FF inside the coded data. Bytes between markers are coded data.
        int byte = in.Next();
        while (byte >= 0 && byte != 0xFF) byte = in.Next();
        while (byte == 0xFF) byte = in.Next();
        if (byte < 0 || byte == 0xD9) break;                        // the end of the file, EOI
        if (byte == 0x00 || byte == 0x01 || (byte >= 0xD0 && byte <= 0xD8)) continue;  // no length
        const int length = in.Next16();
        if (length < 2) return std::nullopt;
        int rest = length - 2;
        const bool frame = byte >= 0xC0 && byte <= 0xCF && byte != 0xC4 && byte != 0xC8 && byte != 0xCC;
        if (frame && !haveFrame) {
            if (rest < 6) return std::nullopt;
            in.Next();  // sample precision
            layout.height = in.Next16();
            layout.width = in.Next16();
            const int count = in.Next();
            rest -= 6;
            if (layout.height <= 0 || layout.width <= 0 || count < 1 || count > 4 || rest < 3 * count) return std::nullopt;
            for (int i = 0; i < count; ++i) {
                in.Next();  // the part's id
                const int sampling = in.Next();
                in.Next();  // its quantisation table
                const JpegLayout::Part part{sampling >> 4, sampling & 0x0F};
                if (part.h < 1 || part.h > 4 || part.v < 1 || part.v > 4) return std::nullopt;
                layout.parts.push_back(part);
            }
            rest -= 3 * count;
            // Progressive: SOF2, SOF6, SOF10, SOF14.
            layout.progressive = (byte & 0x03) == 0x02;
            haveFrame = true;
        } else if (byte == 0xDA) {
            if (!haveFrame || rest < 1) return std::nullopt;
            if (++layout.scans == 1) {
                layout.firstScanParts = in.Next();
                --rest;
            }
            if (layout.scans > kMaxJpegScans) return layout;
        }
        if (!in.Skip(rest)) break;
    }
    if (!haveFrame || layout.scans == 0) return std::nullopt;
    return layout;
}

long long DivideUp(long long a, long long b) { return (a + b - 1) / b; }

// The bytes the JPEG decoder keeps of the whole picture: in several scans, the coefficients of
// every 8 x 8 block of every colour part (64 of 2 bytes), each part at its sampling and the blocks
// rounded up to whole coded units, as the decoder allocates them; in one scan, a strip of rows.
long long JpegDecoderBytes(const JpegLayout& jpeg) {
    int hMax = 1, vMax = 1;
    for (const auto& part : jpeg.parts) {
        hMax = std::max(hMax, part.h);
        vMax = std::max(vMax, part.v);
    }
    const bool wholePicture = jpeg.progressive || jpeg.firstScanParts < static_cast<int>(jpeg.parts.size());
    long long bytes = 0;
    for (const auto& part : jpeg.parts) {
        const long long across = DivideUp(static_cast<long long>(jpeg.width) * part.h, hMax * 8LL);
        const long long down = DivideUp(static_cast<long long>(jpeg.height) * part.v, vMax * 8LL);
        const long long rows = wholePicture ? DivideUp(down, part.v) * part.v : 2LL * vMax;
        bytes += DivideUp(across, part.h) * part.h * rows * 64 * 2;
    }
    return bytes;
}

// A PNG whose rows the reader brings down to the shown size as it reads them: 8-bit colour, with
// or without alpha, not interlaced (from the IHDR chunk, which follows the 8-byte signature).
bool PngReadsScaled(QIODevice& device) {
    const QByteArray head = device.read(29);
    if (head.size() < 29 || head.mid(12, 4) != "IHDR") return false;
    const int depth = static_cast<unsigned char>(head[24]);
    const int colour = static_cast<unsigned char>(head[25]);
    const int interlace = static_cast<unsigned char>(head[28]);
    return depth == 8 && (colour == 2 || colour == 6) && interlace == 0;
}

// `image` brought down to `size` a strip of rows at a time: each row of the result averages the
// rows of the picture it covers, so no copy of the whole picture at 4 bytes a pixel is made, as
// QImage::scaled would for a grey, palette or 1-bit picture.
QImage ScaledInStrips(const QImage& image, const QSize& size) {
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage result(size, format);
    if (result.isNull()) RaiseInvalidPicture();
    const long long height = image.height();
    for (int row = 0; row < size.height(); ++row) {
        const int top = static_cast<int>(row * height / size.height());
        const int bottom = std::max(top + 1, static_cast<int>((row + 1) * height / size.height()));
        const QImage strip = image.copy(0, top, image.width(), bottom - top)
                                 .convertToFormat(format)
                                 .scaled(size.width(), 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (strip.isNull()) RaiseInvalidPicture();
        std::memcpy(result.scanLine(row), strip.constScanLine(0), static_cast<std::size_t>(size.width()) * 4);
    }
    return result;
}

}  // namespace

// The picture of the file, read within the budget (see the header) at the size it is shown; the
// reader and its decoder are gone when it returns.
QImage ReadPicture(const std::string& path, const QSize& screen) {
    const QString file = platform::ToQ(path);
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // The size its header claims, before anything is decoded.
    // (Qt gives a BMP stored from the top down a negative height.)
    const QSize claimed = reader.size();
    const QByteArray format = reader.format();
    const QSize full(claimed.width(), format == "bmp" ? std::abs(claimed.height()) : claimed.height());
    if (!full.isValid() || full.isEmpty() || static_cast<long long>(full.width()) * full.height() > kMaxPicturePixels)
        RaiseInvalidPicture();
    // A picture larger than every screen is never shown at its full size: it is shown at the
    // size of the largest screen.
    const auto fitted = [&](const QSize& size) {
        if (!screen.isValid() || (size.width() <= screen.width() && size.height() <= screen.height())) return size;
        return size.scaled(screen, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    };
    const QSize shown = fitted(full);

    // The cost of the read (see the header), from the headers alone, read through a device of
    // its own so that the reader's stays where the reader left it.
    QFile headers(file);
    if (!headers.open(QIODevice::ReadOnly)) RaiseInvalidPicture();
    const long long pixels = static_cast<long long>(full.width()) * full.height();
    // GIF and uncompressed 24- and 32-bit BMP pictures, which Qt would decode whole at 4 bytes a
    // pixel, are read by readers of their own when they are to be brought down: a row at a time,
    // each row brought down as it comes (an interlaced GIF keeps its indices, a byte a pixel).
    if (shown != full) {
        if (const auto streamed = pictures::PlanStreamed(headers, format, full, shown)) {
            const long long streamedCost = static_cast<long long>(shown.width()) * shown.height() * 4 + streamed->workingBytes;
            if (streamedCost > kPictureBudgetBytes) RaiseInvalidPicture();
            return pictures::ReadStreamed(headers, *streamed, shown);
        }
        if (!headers.seek(0)) RaiseInvalidPicture();
    }
    long long cost = static_cast<long long>(shown.width()) * shown.height() * 4;
    bool readsScaled = false;
    if (format == "jpeg") {
        const std::optional<JpegLayout> jpeg = ReadJpegLayout(headers);
        if (!jpeg || jpeg->scans > kMaxJpegScans) RaiseInvalidPicture();
        cost += JpegDecoderBytes(*jpeg);
        readsScaled = true;
    } else {
        readsScaled = format == "png" && PngReadsScaled(headers);
        // At its own size and depth; a reader that does not tell its depth is taken at 4 bytes
        // a pixel, the most any of them gives but for 16-bit colour.
        const QImage::Format native = reader.imageFormat();
        const int bits = native == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(native).bitsPerPixel();
        if (!readsScaled) cost += DivideUp(pixels * bits, 8);
    }
    headers.close();
    if (cost > kPictureBudgetBytes) RaiseInvalidPicture();
    // Qt's own allocation limit counts 4 bytes a pixel whatever the depth; the budget above is
    // the limit here.
    reader.setAllocationLimit(static_cast<int>(DivideUp(std::max(pixels * 4, cost), 1024 * 1024)) + 1);

    if (readsScaled && shown != full) reader.setScaledSize(shown);
    QImage image = reader.read();
    if (image.isNull()) RaiseInvalidPicture();
    const QSize wanted = fitted(image.size());
    if (wanted != image.size()) image = ScaledInStrips(image, wanted);
    return image;
}

QPixmap LoadPicture(const std::string& path) {
    if (path.empty()) return {};
    if (!QFileInfo(platform::ToQ(path)).isFile()) platform::Raise(platform::err::FileNotFound, {}, "LoadPicture");
    return QPixmap::fromImage(ReadPicture(path, LargestScreen()));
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
