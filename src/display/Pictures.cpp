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

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "display/PictureStreams.h"
#include "platform/RunTimeError.h"
#include "platform/SafeWrite.h"
#include "platform/qt/QtText.h"

namespace orv {
namespace {

using pictures::RaiseInvalidPicture;

// The largest screen in device pixels; invalid when there is none.
QSize LargestScreen() {
    QSize largest;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QSize size = screen->size() * screen->devicePixelRatio();
        if (!largest.isValid() || size.width() * size.height() > largest.width() * largest.height()) largest = size;
    }
    return largest;
}

long long DivideUp(long long a, long long b) { return (a + b - 1) / b; }

// The size a picture of `size` is shown at when the largest screen is `screen`: a picture larger
// than every screen is never shown at its full size, but at the size of the largest screen.
QSize Fitted(const QSize& size, const QSize& screen) {
    if (!screen.isValid() || (size.width() <= screen.width() && size.height() <= screen.height())) return size;
    return size.scaled(screen, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// The side data of a picture file that its decoder is handed without: the byte ranges left out
// (runs of neighbouring side data joined), and what the side data kept costs.
struct SideData {
    std::vector<std::pair<qint64, qint64>> dropped;
    long long keptCost = 0;
    void Drop(qint64 first, qint64 end) {
        if (!dropped.empty() && dropped.back().second == first) dropped.back().second = end;
        else dropped.emplace_back(first, end);
    }
};

// What the budget needs of a JPEG: its frame header, its scans and its side data.
struct JpegLayout {
    int width = 0, height = 0;
    bool progressive = false;
    struct Part {
        int h = 0, v = 0;  // sampling factors
    };
    std::vector<Part> parts;  // none until the frame header is read
    int firstScanParts = 0;
    int scans = 0;
    SideData side;
    bool HasFrame() const { return !parts.empty(); }
};

// One segment's data (what follows its marker and length), read through the file's reader: a
// read past the segment's end gives nothing, and SkipRest passes over what was not read, so the
// walk goes on at the next marker whatever the segment's reader took of it.
class JpegSegment {
public:
    JpegSegment(pictures::FileReader& in, int length) : in_(in), left_(length) {}
    int Left() const { return left_; }
    // The next `count` bytes; null past the segment's end or the file's.
    const unsigned char* Take(int count) {
        if (count > left_) return nullptr;
        left_ -= count;
        return in_.Take(static_cast<std::size_t>(count));
    }
    int Next() {
        const unsigned char* p = Take(1);
        return p ? *p : -1;
    }
    int NextBe16() {
        const unsigned char* p = Take(2);
        return p ? p[0] << 8 | p[1] : -1;
    }
    // Passes over the rest of the segment; false when the file ends first.
    bool SkipRest() { return in_.Skip(std::exchange(left_, 0)); }

private:
    pictures::FileReader& in_;
    int left_;
};

// The most a JPEG's kept side data can be (see JpegSideData): the first APP0, Exif and APP14
// segments and 255 profile parts, each at most a segment's 65,533 bytes of data and its length:
// with kSideDataCopies, about 34 MB.
constexpr long long kMostKeptJpegSegments = 3 + 255;
constexpr long long kMostJpegSegmentBytes = 65535;

// Chooses which of a JPEG's side data segments (APP0 to APP15, comments) the decoder is handed.
// What changes how the picture looks is kept: the first APP0 and the first APP14 segments,
// whatever they hold (the JFIF and Adobe segments, which tell the colour model, come there), the
// first Exif segment (APP1: the orientation) and the parts of the colour profile (APP2 segments
// named ICC_PROFILE, each numbered 1 to 255, which together hold one profile). The rest
// (comments, XMP, thumbnails, makers' notes, repeats, and profile parts numbered 0 or numbered
// again) are left out: Qt's decoder keeps each segment it reads in memory and joins every
// profile part it finds, however many, so no more than the 255 parts a profile can have are
// kept.
class JpegSideData {
public:
    // The longest start of a segment's data that Keep looks at: a profile part's name and number.
    static constexpr int kNamedBytes = 13;
    // Whether the segment of `marker` is kept, from the first `length` bytes of its data
    // (at most kNamedBytes) at `start`.
    bool Keep(int marker, const unsigned char* start, int length) {
        const auto begins = [&](const char* name, int size) {
            return length >= size && std::memcmp(start, name, static_cast<std::size_t>(size)) == 0;
        };
        switch (marker) {
        case 0xE0: return !std::exchange(seenApp0_, true);
        case 0xE1: return begins("Exif\0\0", 6) && !std::exchange(seenExif_, true);
        case 0xE2: return begins("ICC_PROFILE\0", 12) && length > 12 && NewProfilePart(start[12]);
        case 0xEE: return !std::exchange(seenApp14_, true);
        default: return false;
        }
    }

private:
    bool NewProfilePart(unsigned char number) {
        if (number == 0 || profileParts_.test(number)) return false;
        profileParts_.set(number);
        return true;
    }
    bool seenApp0_ = false, seenExif_ = false, seenApp14_ = false;
    std::bitset<256> profileParts_;  // the profile's part numbers kept so far
};

// The next marker: an FF (any number of them) followed by a byte other than 00, which stands for
// an FF inside the coded data; bytes between markers are coded data. -1 at the end of the file.
int NextJpegMarker(pictures::FileReader& in) {
    int byte = in.Next();
    while (byte >= 0 && byte != 0xFF) byte = in.Next();
    while (byte == 0xFF) byte = in.Next();
    return byte;
}

// Reads a frame header (SOFn, `marker`): the picture's size and the sampling of its colour parts.
// False when it makes no frame the decoder would take.
bool ReadJpegFrame(int marker, JpegSegment& segment, JpegLayout& layout) {
    segment.Next();  // sample precision
    layout.height = segment.NextBe16();
    layout.width = segment.NextBe16();
    const int count = segment.Next();
    if (layout.height <= 0 || layout.width <= 0 || count < 1 || count > 4) return false;
    std::vector<JpegLayout::Part> parts;
    for (int i = 0; i < count; ++i) {
        const unsigned char* entry = segment.Take(3);  // the part's id, its sampling, its quantisation table
        if (!entry) return false;
        const JpegLayout::Part part{entry[1] >> 4, entry[1] & 0x0F};
        if (part.h < 1 || part.h > 4 || part.v < 1 || part.v > 4) return false;
        parts.push_back(part);
    }
    layout.parts = std::move(parts);
    // Progressive: SOF2, SOF6, SOF10, SOF14.
    layout.progressive = (marker & 0x03) == 0x02;
    return true;
}

// Reads a JPEG's markers from its start to its end (or to the scan past kMaxJpegScans), skipping
// the data between them; nothing is decoded. Empty when the markers do not make a JPEG frame the
// decoder would take.
std::optional<JpegLayout> ReadJpegLayout(QIODevice& device) {
    pictures::FileReader in(device);
    if (in.Next() != 0xFF || in.Next() != 0xD8) return std::nullopt;
    JpegLayout layout;
    JpegSideData sideData;
    for (;;) {
        const int marker = NextJpegMarker(in);
        if (marker < 0 || marker == 0xD9) break;                                           // the end of the file, EOI
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
        const qint64 at = in.Position() - 2;
        const int length = in.NextBe16();
        if (length < 2) return std::nullopt;
        JpegSegment segment(in, length - 2);
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if ((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE) {
            const int named = std::min(segment.Left(), JpegSideData::kNamedBytes);
            const unsigned char* start = segment.Take(named);
            if (!start) break;
            if (sideData.Keep(marker, start, named)) layout.side.keptCost += kSideDataCopies * length;
            else layout.side.Drop(at, at + 2 + length);
        } else if (frame && !layout.HasFrame()) {
            if (!ReadJpegFrame(marker, segment, layout)) return std::nullopt;
        } else if (marker == 0xDA) {
            if (!layout.HasFrame() || segment.Left() < 1) return std::nullopt;
            if (++layout.scans == 1) layout.firstScanParts = segment.Next();
            if (layout.scans > kMaxJpegScans) return layout;
        }
        if (!segment.SkipRest()) break;
    }
    if (!layout.HasFrame() || layout.scans == 0) return std::nullopt;
    return layout;
}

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

// What the budget needs of a PNG: its IHDR chunk (the first) and its side data.
struct PngLayout {
    int depth = 0, colour = 0, interlace = 0;
    SideData side;
    // 8-bit colour, with or without alpha, not interlaced: the reader brings its rows down to the
    // shown size as it reads them.
    bool ReadsScaled() const { return depth == 8 && (colour == 2 || colour == 6) && interlace == 0; }
};

// Walks a PNG's chunks (each: its length, 4 bytes big-endian; its type, 4 letters; its data; a
// CRC of 4 bytes) from the 8-byte signature on, skipping their data. Texts (tEXt, zTXt, iTXt)
// and suggested palettes (sPLT) are side data the display never uses and the decoder keeps whole,
// inflated, however many there are: they are left out. The colour profile (iCCP) changes how the
// picture looks: the first is kept, counted at the most the decoder inflates it to, later ones
// are left out. Empty when the file does not start as a PNG.
std::optional<PngLayout> ReadPngLayout(QIODevice& device) {
    pictures::FileReader in(device);
    const unsigned char* signature = in.Take(8);
    if (!signature || std::memcmp(signature, "\x89PNG\r\n\x1A\n", 8) != 0) return std::nullopt;
    PngLayout layout;
    bool haveProfile = false;
    for (bool first = true;; first = false) {
        const qint64 chunk = in.Position();
        const unsigned char* head = in.Take(8);
        if (!head) break;
        const qint64 length = static_cast<qint64>(head[0]) << 24 | head[1] << 16 | head[2] << 8 | head[3];
        const std::string type(reinterpret_cast<const char*>(head) + 4, 4);
        if (length > 0x7FFFFFFF) break;  // no PNG: the decoder refuses it
        if (first && type == "IHDR" && length >= 13) {
            const unsigned char* ihdr = in.Take(13);
            if (!ihdr) break;
            layout.depth = ihdr[8];
            layout.colour = ihdr[9];
            layout.interlace = ihdr[12];
            if (!in.Skip(length - 13 + 4)) break;
            continue;
        }
        const bool text = type == "tEXt" || type == "zTXt" || type == "iTXt" || type == "sPLT";
        const bool extraProfile = type == "iCCP" && haveProfile;
        if (text || extraProfile) layout.side.Drop(chunk, chunk + 12 + length);
        else if (type == "iCCP") {
            haveProfile = true;
            layout.side.keptCost += kMaxPngProfileBytes;
        }
        if (type == "IEND" || !in.Skip(length + 4)) break;
    }
    return layout;
}

// The picture's format, told by its contents as Qt tells it, and what the budget needs of its
// headers; nothing is decoded.
struct Headers {
    QByteArray format;
    std::optional<JpegLayout> jpeg;
    std::optional<PngLayout> png;
    SideData side;
};

Headers ReadHeaders(const QString& file) {
    Headers headers;
    {
        QImageReader probe(file);
        probe.setDecideFormatFromContent(true);
        headers.format = probe.format();
    }
    QFile device(file);
    if (headers.format.isEmpty() || !device.open(QIODevice::ReadOnly)) RaiseInvalidPicture();
    if (headers.format == "jpeg") {
        headers.jpeg = ReadJpegLayout(device);
        if (!headers.jpeg || headers.jpeg->scans > kMaxJpegScans) RaiseInvalidPicture();
        headers.side = headers.jpeg->side;
    } else if (headers.format == "png") {
        headers.png = ReadPngLayout(device);
        if (headers.png) headers.side = headers.png->side;
    }
    // Qt's decoder reads the side data kept before it tells the picture's size. What is kept
    // cannot outgrow the budget, so only the runs left out are counted here; the cost of what is
    // kept counts with the rest of the picture's (CostOf).
    static_assert(kSideDataCopies * kMostKeptJpegSegments * kMostJpegSegmentBytes < kPictureBudgetBytes &&
                      kMaxPngProfileBytes < kPictureBudgetBytes,
                  "the side data kept fits the budget whatever the file holds");
    if (headers.side.dropped.size() > kMaxSideDataRuns) RaiseInvalidPicture();
    return headers;
}

// The picture's size, before anything is decoded: a GIF's from its logical screen, the others'
// as Qt's reader claims it (Qt gives a BMP stored from the top down a negative height).
QSize FullSize(QImageReader& reader, const Headers& headers, const QString& file) {
    const QSize claimed = reader.size();
    if (headers.format == "gif") {
        QFile device(file);
        std::optional<QSize> screen;
        if (device.open(QIODevice::ReadOnly)) screen = pictures::GifScreenSize(device);
        if (screen && !screen->isEmpty()) return *screen;
    }
    return {claimed.width(), headers.format == "bmp" ? std::abs(claimed.height()) : claimed.height()};
}

// What reading a picture through Qt's reader costs (see the header), from its headers alone.
struct Cost {
    long long bytes = 0;
    bool readsScaled = false;  // the reader brings it down to the shown size as it reads it
};

Cost CostOf(QImageReader& reader, const Headers& headers, const QSize& full, const QSize& shown) {
    Cost cost;
    cost.bytes = static_cast<long long>(shown.width()) * shown.height() * 4 + headers.side.keptCost;
    if (headers.jpeg) {
        cost.bytes += JpegDecoderBytes(*headers.jpeg);
        cost.readsScaled = true;
        return cost;
    }
    cost.readsScaled = headers.png && headers.png->ReadsScaled();
    if (cost.readsScaled) return cost;
    // At its own size and depth; a reader that does not tell its depth is taken at 4 bytes a
    // pixel, the most any of them gives but for 16-bit colour. Then brought down a strip at a time.
    const QImage::Format native = reader.imageFormat();
    const int bits = native == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(native).bitsPerPixel();
    cost.bytes += DivideUp(static_cast<long long>(full.width()) * full.height() * bits, 8);
    if (shown != full) cost.bytes += pictures::StripBytes(full.width());
    return cost;
}

// A GIF or an uncompressed 24- or 32-bit BMP to be brought down, read by a reader of its own (see
// PictureStreams.h); nothing when the picture is not one of those.
std::optional<QImage> ReadStreamedWithinBudget(const QString& file, const QByteArray& format, const QSize& full,
                                               const QSize& shown) {
    QFile device(file);
    if (!device.open(QIODevice::ReadOnly)) RaiseInvalidPicture();
    const auto streamed = pictures::PlanStreamed(device, format, full, shown);
    if (!streamed) return std::nullopt;
    const long long cost = static_cast<long long>(shown.width()) * shown.height() * 4 + streamed->workingBytes;
    if (cost > kPictureBudgetBytes) RaiseInvalidPicture();
    return pictures::ReadStreamed(device, *streamed, shown);
}

// Reads the picture with Qt's reader, whose cost is `cost`, at the size it is shown.
QImage ReadWithQt(QImageReader& reader, const Cost& cost, const QSize& full, const QSize& shown, const QSize& screen) {
    // Qt's own allocation limit counts 4 bytes a pixel whatever the depth; the budget is the
    // limit here.
    const long long pixels = static_cast<long long>(full.width()) * full.height();
    reader.setAllocationLimit(static_cast<int>(DivideUp(std::max(pixels * 4, cost.bytes), 1024 * 1024)) + 1);
    if (cost.readsScaled && shown != full) reader.setScaledSize(shown);
    QImage image = reader.read();
    if (image.isNull()) RaiseInvalidPicture();
    const QSize wanted = Fitted(image.size(), screen);
    if (wanted != image.size()) image = pictures::ScaledInStrips(image, wanted);
    return image;
}

// The whole file behind fd, read from its start; empty when it holds more than
// kMaxHeldPictureBytes or cannot be read to its end.
std::string HeldBytes(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size > kMaxHeldPictureBytes) return {};
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {};
        if (n == 0) return bytes;
        if (static_cast<long long>(bytes.size()) + n > kMaxHeldPictureBytes) return {};
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

// The picture of the file, read within the budget (see the header) at the size it is shown; the
// reader and its decoder are gone when it returns.
QImage ReadPicture(const std::string& path, const QSize& screen, std::string* fileBytes) {
    // The file is opened once, without waiting and only as a regular file (another user's link is
    // not followed); every read below reaches that same file through the process's own name for
    // the open descriptor, so a FIFO or another file put at the name meanwhile is never read.
    const int fd = platform::OpenForReading(path);
    if (fd < 0) RaiseInvalidPicture();
    const struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (fileBytes != nullptr) *fileBytes = HeldBytes(fd);
    const QString opened = QStringLiteral("/proc/self/fd/%1").arg(fd);
    const QString file = QFileInfo::exists(opened) ? opened : platform::ToQ(path);
    const Headers headers = ReadHeaders(file);
    // Qt's reader is handed the file without its side data, from the size query on: its
    // decoders read the side data there.
    pictures::FileWithout device(file, headers.side.dropped);
    if (!device.open(QIODevice::ReadOnly)) RaiseInvalidPicture();
    QImageReader reader(&device, headers.format);
    reader.setAutoTransform(true);
    const QSize full = FullSize(reader, headers, file);
    if (!full.isValid() || full.isEmpty() || static_cast<long long>(full.width()) * full.height() > kMaxPicturePixels)
        RaiseInvalidPicture();
    const QSize shown = Fitted(full, screen);
    if (shown != full) {
        if (auto image = ReadStreamedWithinBudget(file, headers.format, full, shown)) return std::move(*image);
    }
    const Cost cost = CostOf(reader, headers, full, shown);
    if (cost.bytes > kPictureBudgetBytes) RaiseInvalidPicture();
    return ReadWithQt(reader, cost, full, shown, screen);
}

QPixmap LoadPicture(const std::string& path) { return LoadPicture(path, nullptr); }

QPixmap LoadPicture(const std::string& path, std::string* fileBytes) {
    if (fileBytes != nullptr) fileBytes->clear();
    if (path.empty()) return {};
    if (!QFileInfo(platform::ToQ(path)).isFile()) platform::Raise(platform::err::FileNotFound, {}, "LoadPicture");
    std::string bytes;
    QPixmap picture = QPixmap::fromImage(ReadPicture(path, LargestScreen(), fileBytes != nullptr ? &bytes : nullptr));
    if (fileBytes != nullptr) *fileBytes = std::move(bytes);
    return picture;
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
