// The readers of GIF and uncompressed BMP pictures larger than the screen, which bring each row
// down to the screen's size as it comes: they show what Qt's own reader shows brought down to
// that size, and a damaged file is refused or ends where its data ends, never read past.
#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <string>
#include <vector>

#include "display/PictureStreams.h"
#include "display/Pictures.h"
#include "fakes/CraftedPictures.h"
#include "platform/RunTimeError.h"

namespace fs = std::filesystem;
using crafted::PutLe16;
using crafted::PutLe32;

namespace {

struct GifShape {
    QSize screen;
    QRect frame;
    bool interlaced = false;
    int transparent = -1;   // the graphic control extension's transparent index; -1: none
    int background = 0;     // the logical screen's background index
    int minCodeSize = 8;    // also the global table's size: 1 << minCodeSize colours
};

// The indices of a frame: soft diagonal bands, with every index of the table somewhere.
std::vector<unsigned char> Bands(QSize size, int colours) {
    std::vector<unsigned char> indices;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) indices.push_back(static_cast<unsigned char>((x / 3 + y / 2) % colours));
    return indices;
}

// The GIF file of `shape` whose frame holds `indices` (row by row, in the interlaced order when
// interlaced); `data` replaces the frame's LZW data when given.
std::string GifFile(const GifShape& shape, const std::vector<unsigned char>& indices, const std::string* data = nullptr) {
    std::string s = "GIF89a";
    PutLe16(s, shape.screen.width());
    PutLe16(s, shape.screen.height());
    const int colours = 1 << shape.minCodeSize;
    s += static_cast<char>(0x80 | (shape.minCodeSize - 1));
    s += static_cast<char>(shape.background);
    s += '\0';
    for (int i = 0; i < colours; ++i) {
        // A smooth ramp of colours: neighbouring indices look alike.
        const int step = 255 * i / std::max(1, colours - 1);
        s += static_cast<char>(step);
        s += static_cast<char>(255 - step);
        s += static_cast<char>(64 + step / 2);
    }
    if (shape.transparent >= 0) {
        s += "\x21\xF9\x04\x01";
        PutLe16(s, 0);
        s += static_cast<char>(shape.transparent);
        s += '\0';
    }
    s += "\x21\xFE\x05hello";  // a comment, skipped
    s += '\0';
    s += ',';
    PutLe16(s, shape.frame.x());
    PutLe16(s, shape.frame.y());
    PutLe16(s, shape.frame.width());
    PutLe16(s, shape.frame.height());
    s += shape.interlaced ? '\x40' : '\0';
    s += static_cast<char>(shape.minCodeSize);
    s += data ? *data : crafted::GifLzw(indices, shape.minCodeSize);
    return s + ';';
}

// The frame's indices in the order an interlaced GIF stores its rows.
std::vector<unsigned char> Interlaced(const std::vector<unsigned char>& indices, QSize size) {
    std::vector<unsigned char> out;
    for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
        for (int y = start; y < size.height(); y += step)
            out.insert(out.end(), indices.begin() + y * size.width(), indices.begin() + (y + 1) * size.width());
    return out;
}

// An uncompressed BMP of `width` x |height| (rows from the top down when `height` is negative)
// with an information header of `infoSize` bytes; `pixel` gives each pixel's colour.
template <class Pixel>
std::string BmpFile(int infoSize, int bits, int width, int height, std::uint32_t alphaMask, Pixel pixel) {
    const int rows = std::abs(height);
    const int stride = (width * bits + 31) / 32 * 4;
    std::string data;
    for (int i = 0; i < rows; ++i) {
        const int y = height > 0 ? rows - 1 - i : i;
        std::string row;
        for (int x = 0; x < width; ++x) {
            const QRgb c = pixel(x, y);
            row += static_cast<char>(qBlue(c));
            row += static_cast<char>(qGreen(c));
            row += static_cast<char>(qRed(c));
            if (bits == 32) row += static_cast<char>(qAlpha(c));
        }
        row.resize(static_cast<std::size_t>(stride), '\0');
        data += row;
    }
    std::string s = "BM";
    PutLe32(s, static_cast<std::uint32_t>(14 + infoSize + data.size()));
    PutLe32(s, 0);
    PutLe32(s, static_cast<std::uint32_t>(14 + infoSize));
    std::string info;
    PutLe32(info, static_cast<std::uint32_t>(infoSize));
    PutLe32(info, static_cast<std::uint32_t>(width));
    PutLe32(info, static_cast<std::uint32_t>(height));
    PutLe16(info, 1);
    PutLe16(info, static_cast<unsigned>(bits));
    PutLe32(info, 0);  // BI_RGB
    PutLe32(info, static_cast<std::uint32_t>(data.size()));
    PutLe32(info, 2835);
    PutLe32(info, 2835);
    PutLe32(info, 0);
    PutLe32(info, 0);
    if (infoSize > 40) {
        PutLe32(info, 0x00FF0000);
        PutLe32(info, 0x0000FF00);
        PutLe32(info, 0x000000FF);
        PutLe32(info, alphaMask);
    }
    info.resize(static_cast<std::size_t>(infoSize), '\0');
    return s + info + data;
}

QRgb Gradient(int x, int y) { return qRgb((x * 4) % 256, (y * 5) % 256, (x + y) % 256); }
QRgb Translucent(int x, int y) { return qRgba((x * 4) % 256, (y * 5) % 256, 90, x % 7 == 0 ? 0 : 40 + (y * 3) % 216); }

class PictureStreamsTest : public ::testing::Test {
protected:
    PictureStreamsTest() { fs::create_directories(dir_); }
    ~PictureStreamsTest() override { fs::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& bytes) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // What Qt's reader gives brought down to `size` with Qt's smooth scaling, premultiplied.
    static QImage QtScaled(const std::string& path, QSize size) {
        QImageReader reader(QString::fromStdString(path));
        const QImage image = reader.read();
        EXPECT_FALSE(image.isNull()) << reader.errorString().toStdString();
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
            .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // The largest difference of a colour part between two pictures of the same size.
    static int LargestDifference(const QImage& a, const QImage& b) {
        const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        int largest = 0;
        for (int row = 0; row < x.height(); ++row)
            for (int col = 0; col < x.width(); ++col) {
                const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
                largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            }
        return largest;
    }
    // Reads the file for a screen of `screen`: the picture, or the number of the error raised.
    static long ReadOrError(const std::string& path, QSize screen, QImage* image = nullptr) {
        try {
            const QImage read = orv::ReadPicture(path, screen);
            if (image) *image = read;
            return 0;
        } catch (const platform::RunTimeError& e) {
            return e.Number();
        }
    }
    fs::path dir_ = fs::path(::testing::TempDir()) / ("picture-streams-" + std::to_string(::getpid()));
};

// A picture brought down as its rows come looks as Qt's reader and smooth scaling show it, for
// each kind of GIF and BMP these readers take: the same pixels but for rounding.
TEST_F(PictureStreamsTest, APictureBroughtDownRowByRowLooksAsQtShowsIt) {
    const QSize screen(24, 16);
    const QSize size(61, 47);  // shown at 20 x 16: neither side divides evenly
    const std::vector<unsigned char> bands = Bands(size, 256);
    struct Case {
        const char* name;
        std::string bytes;
        bool alpha;
    };
    const auto gif = [&](GifShape shape, const std::vector<unsigned char>& indices) {
        return GifFile(shape, shape.interlaced ? Interlaced(indices, shape.frame.size()) : indices);
    };
    const QRect whole(QPoint(0, 0), size);
    const Case cases[] = {
        {"GIF", gif({size, whole}, bands), false},
        {"interlaced GIF", gif({size, whole, true}, bands), false},
        {"GIF with a transparent index", gif({size, whole, false, 7}, bands), true},
        {"interlaced GIF with a transparent index", gif({size, whole, true, 7}, bands), true},
        {"GIF of 4 colours", gif({size, whole, false, -1, 0, 2}, Bands(size, 4)), false},
        {"GIF of 4 colours, interlaced", gif({size, whole, true, -1, 0, 2}, Bands(size, 4)), false},
        {"frame smaller than the screen, on the background colour",
         gif({size, QRect(9, 5, 40, 30), false, -1, 200}, Bands(QSize(40, 30), 256)), false},
        {"frame smaller than the screen, transparent around",
         gif({size, QRect(9, 5, 40, 30), true, 3}, Bands(QSize(40, 30), 256)), true},
        {"frame running past the screen's edges",
         gif({size, QRect(30, 20, 50, 40), false, -1, 5}, Bands(QSize(50, 40), 256)), false},
        {"24-bit BMP, bottom-up", BmpFile(40, 24, 61, 47, 0, Gradient), false},
        {"24-bit BMP, top-down", BmpFile(40, 24, 61, -47, 0, Gradient), false},
        {"24-bit BMP, 124-byte header", BmpFile(124, 24, 61, 47, 0, Gradient), false},
        {"32-bit BMP, its fourth byte unused", BmpFile(40, 32, 61, 47, 0, Translucent), false},
        {"32-bit BMP, 108-byte header, no alpha mask", BmpFile(108, 32, 61, -47, 0, Translucent), false},
        {"32-bit BMP, 124-byte header, alpha", BmpFile(124, 32, 61, 47, 0xFF000000u, Translucent), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("picture", c.bytes);
        QImage image;
        ASSERT_EQ(ReadOrError(path, screen, &image), 0);
        ASSERT_EQ(image.size(), QSize(20, 16));
        EXPECT_EQ(image.hasAlphaChannel(), c.alpha);
        EXPECT_LE(LargestDifference(image, QtScaled(path, image.size())), 3);
        // At its own size the picture is Qt's.
        ASSERT_EQ(ReadOrError(path, QSize(), &image), 0);
        EXPECT_EQ(LargestDifference(image, QtScaled(path, size)), 0);
    }
    // A picture a pixel wide or high is brought down along its length alone.
    for (const QSize line : {QSize(1, 500), QSize(500, 1)}) {
        SCOPED_TRACE(line.width());
        const std::string path = Write("line.bmp", BmpFile(40, 24, line.width(), line.height(), 0, Gradient));
        QImage image;
        ASSERT_EQ(ReadOrError(path, screen, &image), 0);
        ASSERT_EQ(image.size(), line.width() == 1 ? QSize(1, 16) : QSize(24, 1));
        EXPECT_LE(LargestDifference(image, QtScaled(path, image.size())), 3);
    }
}

// The crafted runs of one colour (the code width growing to 12 bits, the table filled and
// cleared again and again) read as Qt reads them, interlaced or not.
TEST_F(PictureStreamsTest, LongRunsOfOneColourReadWhole) {
    for (const bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced);
        const std::string path = Write("runs.gif", crafted::Gif(700, 500, interlaced));
        QImage image;
        ASSERT_EQ(ReadOrError(path, QSize(70, 70), &image), 0);
        ASSERT_EQ(image.size(), QSize(70, 50));
        EXPECT_EQ(LargestDifference(image, QtScaled(path, image.size())), 0);
        EXPECT_EQ(image.pixel(69, 49), qRgb(0, 0, 0));
    }
}

// A GIF whose first image is smaller than its logical screen (screen recorders and editors write
// them) opens at the screen's size, the image in its place on the background colour: brought
// down to the screen by the row reader, and at its own size by Qt.
TEST_F(PictureStreamsTest, AGifWhoseImageIsSmallerThanItsScreenOpensAtTheScreensSize) {
    const QRect frame(10, 10, 100, 100);
    GifShape shape{QSize(4000, 3000), frame, false, -1, 0};
    const std::vector<unsigned char> bright(static_cast<std::size_t>(frame.width() * frame.height()), 255);
    const std::string path = Write("small-image.gif", GifFile(shape, bright));
    // The background is the ramp's first colour, the image its last.
    const QRgb background = qRgb(0, 255, 64), last = qRgb(255, 0, 191);
    for (const QSize screen : {QSize(1920, 1080), QSize(400, 300), QSize()}) {
        SCOPED_TRACE(screen.width());
        QImage image;
        ASSERT_EQ(ReadOrError(path, screen, &image), 0);
        const QSize expected = screen.isValid() ? QSize(4000, 3000).scaled(screen, Qt::KeepAspectRatio) : QSize(4000, 3000);
        ASSERT_EQ(image.size(), expected);
        const double scale = static_cast<double>(expected.width()) / 4000;
        const QPoint inside((QPointF(frame.center()) * scale).toPoint());
        EXPECT_EQ(image.pixel(inside), last);
        EXPECT_EQ(image.pixel(expected.width() - 1, expected.height() - 1), background);
    }
}

// The file a decoder is handed without its side data: the ranges left out are not there, reading
// and seeking anywhere in what is left, and a range that claims to run past the end of the file
// leaves nothing after its start.
TEST_F(PictureStreamsTest, AFileWithPartsLeftOutReadsAsTheRest) {
    const QString path = QString::fromStdString(Write("parts", "0123456789"));
    struct Case {
        const char* name;
        std::vector<std::pair<qint64, qint64>> dropped;
        const char* read;
    };
    const Case cases[] = {
        {"nothing left out", {}, "0123456789"},
        {"two ranges", {{2, 4}, {7, 8}}, "0145689"},
        {"the start and the end", {{0, 1}, {9, 10}}, "12345678"},
        {"a range past the end", {{6, 1000}}, "012345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        orv::pictures::FileWithout file(path, c.dropped);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.size(), static_cast<qint64>(std::strlen(c.read)));
        EXPECT_EQ(file.readAll().toStdString(), c.read);
        ASSERT_TRUE(file.seek(3));
        EXPECT_EQ(file.read(3).toStdString(), std::string(c.read).substr(3, 3));
    }
}

// The box scaler's result for a small case worked out by hand, every level exact: a 3 x 3
// picture brought down to 2 x 2, each pixel of the result covering 1.5 x 1.5 pixels of it (the
// middle row and column shared): weights 1, 1/2 and 1/4 over 2.25, rounded to the nearest level.
TEST(BoxScalerTest, AveragesWhatEachPixelCoversRoundedToTheNearestLevel) {
    // Red levels, row by row; green and blue are 0, every pixel opaque.
    const int red[3][3] = {{101, 4, 200}, {0, 9, 0}, {50, 0, 255}};
    // (101 + 4/2 + 9/4) / 2.25 = 46.8; (200 + 4/2 + 9/4) / 2.25 = 90.8; (50 + 9/4) / 2.25 = 23.2;
    // (255 + 9/4) / 2.25 = 114.3.
    const int expected[2][2] = {{47, 91}, {23, 114}};
    for (const bool bottomUp : {false, true}) {
        SCOPED_TRACE(bottomUp);
        orv::pictures::BoxScaler scaler(QSize(3, 3), QSize(2, 2), bottomUp, QImage::Format_RGB32);
        for (int i = 0; i < 3; ++i) {
            const int y = bottomUp ? 2 - i : i;
            const QRgb row[3] = {qRgb(red[y][0], 0, 0), qRgb(red[y][1], 0, 0), qRgb(red[y][2], 0, 0)};
            scaler.Add(0, row, 3);
            scaler.EndRow();
        }
        ASSERT_TRUE(scaler.Done());
        const QImage result = scaler.Result();
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) EXPECT_EQ(result.pixel(x, y), qRgb(expected[y][x], 0, 0)) << x << "," << y;
    }
}

// A GIF of noise fills the LZW table to its last code (4095) again and again, its codes 12 bits
// wide from there to the clear code that follows: it reads as Qt reads it. Every 2 x 2 block of
// the picture is one colour, so brought down to half its size each pixel is exactly that colour.
TEST_F(PictureStreamsTest, AGifThatFillsTheCodeTableReadsWhole) {
    const QSize size(256, 192);
    std::mt19937 random(7);
    std::vector<unsigned char> blocks(static_cast<std::size_t>(size.width() / 2 * size.height() / 2));
    for (unsigned char& b : blocks) b = static_cast<unsigned char>(random());
    std::vector<unsigned char> indices;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) indices.push_back(blocks[static_cast<std::size_t>(y / 2 * size.width() / 2 + x / 2)]);
    for (const bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced);
        const GifShape shape{size, QRect(QPoint(0, 0), size), interlaced};
        const std::string path = Write("noise.gif", GifFile(shape, interlaced ? Interlaced(indices, size) : indices));
        QImage half;
        ASSERT_EQ(ReadOrError(path, size / 2, &half), 0);
        ASSERT_EQ(half.size(), size / 2);
        const QImage whole = QImageReader(QString::fromStdString(path)).read().convertToFormat(QImage::Format_RGB32);
        int wrong = 0;
        for (int y = 0; y < half.height(); ++y)
            for (int x = 0; x < half.width(); ++x) wrong += half.pixel(x, y) != whole.pixel(2 * x, 2 * y);
        EXPECT_EQ(wrong, 0) << "pixels of another colour";
    }
}

// A GIF whose LZW data ends early (cut short, the end code early, a code the table does not hold
// yet, the file ending inside the data) shows what was decoded; the rest of the frame is opaque
// black, as Qt shows it (transparent when the GIF has a transparent index).
TEST_F(PictureStreamsTest, AGifWhoseDataEndsEarlyShowsWhatWasDecoded) {
    const QSize size(64, 48);
    const std::vector<unsigned char> bright(static_cast<std::size_t>(size.width() * size.height()), 255);
    const std::string full = crafted::GifLzw(bright, 8);
    // Codes by hand, at 9 bits: clear, index 255 200 times (3 rows and 8 pixels), then `last`.
    const auto codes = [](int last) {
        crafted::BitWriter bits;
        bits.Bits(256, 9);
        for (int i = 0; i < 200; ++i) bits.Bits(255, 9);
        bits.Bits(static_cast<std::uint32_t>(last), 9);
        const std::string b = bits.Done();
        return std::string(1, static_cast<char>(b.size())) + b + '\0';
    };
    struct Case {
        const char* name;
        std::string data;
        bool interlaced;
        int transparent;
        bool cutFile;  // the file ends 40 bytes into the data: no block of length 0, no trailer
        bool likeQt;   // Qt shows the same (Qt takes a code past the table for the next entry)
    };
    // The first third of the codes, in a block of their own, then the end of the blocks.
    const std::size_t third = (full.size() - 2) / 3;
    const std::string cut = static_cast<char>(third) + full.substr(1, third) + '\0';
    const Case cases[] = {
        {"data cut short", cut, false, -1, false, true},
        {"data cut short, interlaced", cut, true, -1, false, false},
        {"data cut short, transparent index", cut, false, 9, false, true},
        {"the end code early", codes(257), false, -1, false, true},
        {"a code past the table", codes(500), false, -1, false, false},
        {"a code past the table, interlaced", codes(500), true, -1, false, false},
        {"the file ends inside the data", full, false, -1, true, true},
        {"no data at all", std::string(1, '\0'), false, -1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GifShape shape{size, QRect(QPoint(0, 0), size), c.interlaced, c.transparent};
        std::string bytes = GifFile(shape, {}, &c.data);
        if (c.cutFile) bytes.resize(bytes.size() - 1 - c.data.size() + 40);
        const std::string path = Write("short.gif", bytes);
        QImage image;
        ASSERT_EQ(ReadOrError(path, QSize(16, 16), &image), 0);
        ASSERT_EQ(image.size(), QSize(16, 12));
        // Index 255 is the last colour of the ramp; the frame's rows the data did not reach are
        // black or transparent.
        const QRgb last = qRgb(255, 0, 191), missing = c.transparent >= 0 ? 0u : qRgb(0, 0, 0);
        const QImage shown = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (c.data.size() == 1) {
            EXPECT_EQ(shown.pixel(0, 0), missing);
        } else if (c.interlaced) {
            // The first rows of the first pass were decoded, the last pass not.
            EXPECT_NE(shown.pixel(0, 0), missing);
            EXPECT_NE(shown.pixel(15, 11), last);
        } else {
            EXPECT_EQ(shown.pixel(0, 0), last);
        }
        EXPECT_EQ(shown.pixel(15, 11), missing);
        if (c.likeQt) {
            EXPECT_LE(LargestDifference(image, QtScaled(path, image.size())), 3);
        }
    }
}

// A BMP whose header puts its rows anywhere but whole after the headers in the file is refused
// before anything is decoded.
TEST_F(PictureStreamsTest, ABmpWhoseRowsAreNotInTheFileIsRefused) {
    const std::string good = BmpFile(40, 24, 61, 47, 0, Gradient);
    struct Case {
        const char* name;
        std::size_t at;     // where a 32-bit number of the file is changed
        std::uint32_t value;
        std::size_t size;   // the file cut to this size; 0: whole
    };
    const Case cases[] = {
        {"rows starting inside the headers", 10, 20, 0},
        {"rows starting past the end", 10, 0x7FFFFFF0u, 0},
        {"rows starting at 4 GiB - 1", 10, 0xFFFFFFFFu, 0},
        {"rows running past the end", 10, 14 + 40 + 1, 0},
        {"the file cut short", 10, 14 + 40, good.size() - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        std::string value;
        PutLe32(value, c.value);
        bytes.replace(c.at, 4, value);
        if (c.size) bytes.resize(c.size);
        EXPECT_EQ(ReadOrError(Write("bad.bmp", bytes), QSize(24, 16)), 481);
    }
}

// Damaged files, each byte of the headers and the data changed at random: each reads at the
// size it is shown or is refused as 481, and nothing is read out of bounds (the address
// sanitizer watches this test).
// A picture's name that holds no regular file is refused as a picture that cannot be read, at
// once: a FIFO with nobody at its other end (and a link to one), a device, a folder. The read runs
// on a thread of its own, so that a read that would wait fails the test rather than hangs it.
TEST_F(PictureStreamsTest, ANameThatHoldsNoFileIsRefusedWithoutWaiting) {
    const fs::path fifo = dir_ / "beach.jpg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    fs::create_symlink(fifo, dir_ / "link.jpg");
    fs::create_symlink("/dev/zero", dir_ / "device.jpg");
    for (const fs::path& path : {fifo, dir_ / "link.jpg", dir_ / "device.jpg", dir_}) {
        SCOPED_TRACE(path.string());
        auto read = std::async(std::launch::async, [&] { return ReadOrError(path.string(), QSize(24, 16)); });
        if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the read waits";
            const int release = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (release >= 0) ::close(release);
        }
        EXPECT_NE(read.get(), 0);
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(PictureStreamsTest, DamagedFilesReadOrAreRefused) {
    const QSize size(61, 47);
    const std::vector<std::string> originals = {
        GifFile({size, QRect(QPoint(0, 0), size)}, Bands(size, 256)),
        GifFile({size, QRect(QPoint(0, 0), size), true, 4}, Interlaced(Bands(size, 256), size)),
        GifFile({size, QRect(5, 5, 40, 30), false, -1, 2, 2}, Bands(QSize(40, 30), 4)),
        BmpFile(124, 32, 61, 47, 0xFF000000u, Translucent),
        BmpFile(40, 24, 61, -47, 0, Gradient),
    };
    std::mt19937 random(29);
    for (std::size_t i = 0; i < originals.size(); ++i) {
        for (int round = 0; round < 150; ++round) {
            std::string bytes = originals[i];
            const int changes = 1 + static_cast<int>(random() % 4);
            for (int k = 0; k < changes; ++k) {
                // Mostly the headers, where a change matters most.
                const std::size_t at = random() % 2 ? random() % 40 : random() % bytes.size();
                bytes[at] = static_cast<char>(random());
            }
            if (random() % 4 == 0) bytes.resize(random() % bytes.size());
            SCOPED_TRACE(testing::Message() << "file " << i << " round " << round);
            QImage image;
            const long error = ReadOrError(Write("damaged", bytes), QSize(24, 16), &image);
            if (error == 0) {
                EXPECT_LE(image.width(), 24);
                EXPECT_LE(image.height(), 16);
            } else {
                EXPECT_EQ(error, 481);
            }
        }
    }
}

}  // namespace
