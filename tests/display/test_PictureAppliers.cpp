// The picture panel (pictures and the message rotation), the logo panel, the window caption, the
// event date and the template appliers.
#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QScreen>

#include <cstring>
#include <fstream>
#include <limits>
#include <string>

#include "SecondHalfFixture.h"
#include "display/Colours.h"
#include "display/Pictures.h"
#include "fakes/CraftedPictures.h"
#include "stores/clsMessages.h"
#include "stores/clsState.h"
#include "support/WorkingFolder.h"

namespace fs = std::filesystem;
namespace mc = orv::modCountdown;
using platform::Date;

namespace {

using testhost::SecondHalfTest;

class PictureTest : public SecondHalfTest {
protected:
    PictureTest() { Attach(); }
    orv::ElasticPanel& Image() { return host.c1eImage(); }
    void Name(const std::string& name) { countdown->EventImage().setFileName(name); }
    static QRgb Centre(const QPixmap& p) { return p.toImage().pixel(p.width() / 2, p.height() / 2); }
};

// Every format the loader reads, told by the contents: a JPEG named .png reads too.
TEST_F(PictureTest, APictureFileIsShownWithoutACaption) {
    struct Case {
        const char* file;
        const char* format;
    };
    // Qt writes no GIF: one blue pixel, by hand.
    Write(Temp() / "e.gif", std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\xff\x00\x00\x00"
                                        ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                                        35));
    for (const Case& c : {Case{"e.bmp", "BMP"}, Case{"e.png", "PNG"}, Case{"e.jpg", "JPEG"}, Case{"e.gif", nullptr},
                          Case{"e.ico", "ICO"}, Case{"jpeg-inside.png", "JPEG"}}) {
        SCOPED_TRACE(c.file);
        if (c.format) WriteImage(Temp() / c.file, c.format, QColor(0, 0, 255), 32, 32);
        Image().setCaption("Event Image");
        Image().setPicture(QPixmap());
        Name(c.file);
        ASSERT_FALSE(Image().Picture().isNull());
        EXPECT_EQ(Image().Picture().size(), c.format ? QSize(32, 32) : QSize(1, 1));
        EXPECT_GE(qBlue(Centre(Image().Picture())), 250);
        EXPECT_LE(qRed(Centre(Image().Picture())), 5);
        EXPECT_EQ(Image().Caption(), "");
        Name("");
    }
    EXPECT_TRUE(TakeBoxes().empty());
}

// A BMP may store its rows from the top down (a negative height in its header): it opens, the
// right way up, at its own size as larger than the screen.
TEST_F(PictureTest, ABmpStoredFromTheTopDownOpens) {
    const QSize screen = host.screen()->size() * host.screen()->devicePixelRatio();
    for (const QSize size : {QSize(32, 32), screen * 2}) {
        SCOPED_TRACE(size.width());
        std::string bytes = crafted::RgbBmpHeaders(size.width(), size.height(), 24);
        std::string height;
        crafted::PutLe32(height, static_cast<std::uint32_t>(-size.height()));
        bytes.replace(22, 4, height);
        // The top half blue, the bottom half red; each row's 3 bytes a pixel padded to 4 bytes.
        const std::size_t stride = (static_cast<std::size_t>(size.width()) * 3 + 3) / 4 * 4;
        for (int y = 0; y < size.height(); ++y) {
            std::string row;
            const std::string pixel = y < size.height() / 2 ? std::string("\xFF\0\0", 3) : std::string("\0\0\xFF", 3);
            for (int x = 0; x < size.width(); ++x) row += pixel;
            row.resize(stride, '\0');
            bytes += row;
        }
        Write(Temp() / "top-down.bmp", bytes);
        Name("top-down.bmp");
        ASSERT_FALSE(Image().Picture().isNull());
        const QImage shown = Image().Picture().toImage();
        EXPECT_EQ(shown.size(), size.boundedTo(screen));
        EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 255));
        EXPECT_EQ(shown.pixel(shown.width() - 1, shown.height() - 1), qRgb(255, 0, 0));
        Name("");
    }
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(PictureTest, APictureLargerThanTheScreenIsReadAtTheScreensSize) {
    const QSize screen = host.screen()->size() * host.screen()->devicePixelRatio();
    WriteImage(Temp() / "huge.png", "PNG", Qt::green, screen.width() * 2, screen.height());
    Name("huge.png");
    EXPECT_EQ(Image().Picture().size(), QSize(screen.width(), screen.height() / 2));
    WriteImage(Temp() / "small.png", "PNG", Qt::green, screen.width() / 2, screen.height() / 2);
    Name("small.png");
    EXPECT_EQ(Image().Picture().size(), screen / 2);
}

TEST_F(PictureTest, NoFileShowsThePlaceholderAndKeepsTheRotation) {
    WriteImage(AppData() / "outside.png", "PNG", Qt::red);
    WriteImage(Temp() / "shown.png", "PNG", Qt::red);
    orv::gclsMessage = std::make_shared<orv::clsMessage>();
    const auto rotation = orv::gclsMessage;
    for (const std::string name : {"missing.png", "../outside.png", "/etc/passwd", "sub/shown.png"}) {
        SCOPED_TRACE(name);
        Name("shown.png");
        ASSERT_FALSE(Image().Picture().isNull());
        Name(name);
        EXPECT_TRUE(Image().Picture().isNull());
        EXPECT_EQ(Image().Caption(), "Event Image");
    }
    // An empty name on a new countdown raises no event; the applier called all the same:
    Name("");
    Image().setCaption("x");
    mc::EventImageFileNameDataChanged(host);
    EXPECT_EQ(Image().Caption(), "Event Image");
    EXPECT_EQ(orv::gclsMessage, rotation);
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(PictureTest, AnUnreadablePictureIsReportedAndTheOldPictureStays) {
    WriteImage(Temp() / "good.png", "PNG", Qt::green);
    Write(Temp() / "bad.png", std::string(500, 'x'));
    Name("good.png");
    const qint64 before = Image().Picture().cacheKey();
    Image().setCaption("kept?");
    Name("bad.png");
    EXPECT_EQ(Image().Picture().cacheKey(), before);
    EXPECT_EQ(Image().Caption(), "");
    const auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(BeginsWith(boxes[0], "EventImageFileNameDataChanged\r\n481\r\nInvalid picture")) << boxes[0];
}

// The file bytes of a picture on show are held, by a host that saves its countdown, under the
// part's name while it is the countdown's own copy (a save that can read it nowhere else keeps them); a file that is not the
// countdown's own, a picture that does not load and no picture hold nothing. The logo the same.
TEST_F(PictureTest, TheBytesOfTheCountdownsOwnPicturesOnShowAreHeld) {
    const auto bytesOf = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    WriteImage(Temp() / "beach.png", "PNG", Qt::blue, 40, 30);
    WriteImage(Temp() / "logo.png", "PNG", Qt::red, 20, 10);
    WriteImage(Temp() / "left.png", "PNG", Qt::green, 20, 10);
    Write(Temp() / "bad.png", std::string(500, 'x'));
    for (const char* own : {"beach.png", "logo.png", "bad.png"}) orv::NoteOwnCopy((Temp() / own).string());

    // A host that never saves (the screen saver) keeps nothing.
    Name("beach.png");
    EXPECT_EQ(host.HeldPartBytes("beach.png"), nullptr);
    Name("");
    host.m_bHoldsPartBytes = true;

    Name("beach.png");
    countdown->AdvertiserLogo().setFileName("LOGO.png");
    ASSERT_FALSE(Image().Picture().isNull());
    const std::string* picture = host.HeldPartBytes("Beach.PNG");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(*picture, bytesOf(Temp() / "beach.png"));
    const std::string* logo = host.HeldPartBytes("LOGO.png");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(*logo, bytesOf(Temp() / "logo.png"));
    EXPECT_EQ(host.HeldPartBytes("other.png"), nullptr);
    EXPECT_EQ(host.HeldPartBytes(""), nullptr);

    // A file another countdown left is shown but is no part of this one.
    Name("left.png");
    ASSERT_FALSE(Image().Picture().isNull());
    EXPECT_EQ(host.HeldPartBytes("left.png"), nullptr);
    EXPECT_EQ(host.HeldPartBytes("beach.png"), nullptr) << "a part no longer on show is not held";
    // An own copy changed since it was noted is no longer the countdown's.
    Name("beach.png");
    ASSERT_NE(host.HeldPartBytes("beach.png"), nullptr);
    WriteImage(Temp() / "beach.png", "PNG", Qt::yellow, 41, 30);
    Name("");
    Name("beach.png");
    EXPECT_EQ(host.HeldPartBytes("beach.png"), nullptr);
    // A picture that does not load holds nothing.
    Name("bad.png");
    EXPECT_EQ(host.HeldPartBytes("bad.png"), nullptr);
    EXPECT_EQ(TakeBoxes().size(), 1u);
    Name("");
    EXPECT_EQ(host.HeldPartBytes("bad.png"), nullptr);
    countdown->AdvertiserLogo().setFileName("");
    EXPECT_EQ(host.HeldPartBytes("logo.png"), nullptr);
    orv::ForgetOwnCopies();
}

// A JPEG of a few hundred bytes whose header claims `width` x `height` pixels: a small picture
// written by Qt with its frame header's size changed, and no more data than the small one had.
std::string JpegClaiming(int width, int height, bool progressive) {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image));
    std::string bytes = buffer.data().toStdString();
    const char frame = progressive ? '\xC2' : '\xC0';
    for (std::size_t i = 2; i + 9 < bytes.size(); ++i) {
        if (bytes[i] != '\xFF' || bytes[i + 1] != frame) continue;
        // FF Cn, length (2), precision (1), height (2), width (2), big-endian.
        bytes[i + 5] = static_cast<char>(height >> 8);
        bytes[i + 6] = static_cast<char>(height & 0xFF);
        bytes[i + 7] = static_cast<char>(width >> 8);
        bytes[i + 8] = static_cast<char>(width & 0xFF);
        return bytes;
    }
    ADD_FAILURE() << "no frame header in the JPEG Qt wrote";
    return bytes;
}

// The process's peak resident memory in kB, and its reset to the present use.
long PeakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}
bool ResetPeakResident() { return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5"); }

// A picture is read only when its header claims at most 128 Mi pixels: camera pictures read, and
// a few hundred bytes claiming more are refused as unreadable before the decoder allocates for
// them (a progressive JPEG's decoder keeps the coefficients of every pixel).
TEST_F(PictureTest, APictureClaimingTooManyPixelsIsRefusedBeforeItIsDecoded) {
    // Should a reader decode such a picture anyway, the JPEG decoder stops at 1 GB rather than
    // take the machine's memory.
    const QByteArray savedLimit = qgetenv("JPEGMEM");
    qputenv("JPEGMEM", "1000M");
    struct Case {
        const char* name;
        int width, height;
        bool progressive;
        bool reads;
    };
    const Case cases[] = {
        {"100-megapixel camera picture", 11648, 8736, false, true},
        {"the most pixels", 16384, 8192, false, true},
        {"one row more", 16384, 8193, false, false},
        {"progressive, one row more", 16384, 8193, true, false},
        {"progressive, 40000 x 40000", 40000, 40000, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = JpegClaiming(c.width, c.height, c.progressive);
        EXPECT_LT(bytes.size(), 1000u);
        Write(Temp() / "claim.jpg", bytes);
        WriteImage(Temp() / "good.png", "PNG", Qt::green);
        Name("good.png");
        const qint64 before = Image().Picture().cacheKey();
        ASSERT_TRUE(ResetPeakResident());
        const long start = PeakResidentKb();
        Name("claim.jpg");
        const long grown = PeakResidentKb() - start;
        const auto boxes = TakeBoxes();
        if (c.reads) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_NE(Image().Picture().cacheKey(), before);
            EXPECT_FALSE(Image().Picture().isNull());
        } else {
            EXPECT_LT(grown, 32 * 1024) << "kB more at the peak";
            EXPECT_EQ(Image().Picture().cacheKey(), before);
            EXPECT_EQ(boxes.size(), 1u);
            if (!boxes.empty()) {
                EXPECT_TRUE(BeginsWith(boxes[0], "EventImageFileNameDataChanged\r\n481\r\nInvalid picture"))
                    << boxes[0];
            }
        }
        EXPECT_EQ(Image().Caption(), "");
        Name("");
    }
    if (savedLimit.isNull()) qunsetenv("JPEGMEM");
    else qputenv("JPEGMEM", savedLimit);
}

// What showing a picture file as the event picture came to, and what it cost.
struct Showing {
    bool read = false;       // the panel shows the new picture
    bool refused = false;    // the old picture stays, and one box said 481 "Invalid picture"
    std::size_t boxes = 0;
    long grownKb = 0;        // how far the process's peak memory rose
    QSize size;
    QColorSpace colours;     // of the picture shown
};

class PictureBudgetTest : public PictureTest {
protected:
    // `bytes` written to the file, which is then made `size` bytes long when that is longer.
    Showing Show(const std::string& file, const std::string& bytes, long long size = 0) {
        Write(Temp() / file, bytes);
        if (size > static_cast<long long>(bytes.size())) fs::resize_file(Temp() / file, static_cast<std::uintmax_t>(size));
        WriteImage(Temp() / "good.png", "PNG", Qt::green);
        Name("good.png");
        const qint64 before = Image().Picture().cacheKey();
        TakeBoxes();
        Showing showing;
        EXPECT_TRUE(ResetPeakResident());
        const long start = PeakResidentKb();
        Name(file);
        showing.grownKb = PeakResidentKb() - start;
        const auto boxes = TakeBoxes();
        showing.boxes = boxes.size();
        showing.read = boxes.empty() && Image().Picture().cacheKey() != before && !Image().Picture().isNull();
        showing.refused = boxes.size() == 1 && Image().Picture().cacheKey() == before &&
                          BeginsWith(boxes[0], "EventImageFileNameDataChanged\r\n481\r\nInvalid picture");
        showing.size = Image().Picture().size();
        showing.colours = Image().Picture().toImage().colorSpace();
        EXPECT_EQ(Image().Caption(), "");
        Name("");
        fs::remove(Temp() / file);
        return showing;
    }
    // The size a picture is shown at: its own, or the largest that fits the screen.
    QSize Shown(int width, int height) {
        const QSize screen = host.screen()->size() * host.screen()->devicePixelRatio();
        const QSize full(width, height);
        return full.width() <= screen.width() && full.height() <= screen.height() ? full
                                                                                 : full.scaled(screen, Qt::KeepAspectRatio);
    }
    // The budget in kB; no bound under the address sanitizer, which keeps freed memory aside
    // for a while (a picture brought down a strip at a time frees a strip for every row).
    static constexpr long kBudgetKb =
#if defined(__SANITIZE_ADDRESS__)
        std::numeric_limits<long>::max();
#else
        orv::kPictureBudgetBytes / 1024;
#endif
};

// A JPEG is decoded only when the decoder's memory and its number of scans fit the budget,
// worked out from its markers: a progressive JPEG keeps 2 bytes for every pixel of every colour
// part, whatever size it is read at, and walks them all at every scan. A few hundred bytes that
// claim a picture past the budget are refused at once, as an unreadable picture is.
TEST_F(PictureBudgetTest, AJpegIsDecodedOnlyWhenItsDecoderFitsTheBudget) {
    // Should a reader decode such a picture anyway, the JPEG decoder stops at 1.5 GB rather than
    // take the machine's memory.
    const QByteArray savedLimit = qgetenv("JPEGMEM");
    qputenv("JPEGMEM", "1500M");
    using Sampling = std::vector<std::pair<int, int>>;
    const Sampling s420{{2, 2}, {1, 1}, {1, 1}}, s444{{1, 1}, {1, 1}, {1, 1}}, cmyk{{1, 1}, {1, 1}, {1, 1}, {1, 1}};
    struct Case {
        const char* name;
        int width, height;
        bool progressive;
        Sampling sampling;
        int scans;
        bool reads;
    };
    const Case cases[] = {
        {"progressive 16384 x 8192, 4:2:0 (384 MiB)", 16384, 8192, true, s420, 10, false},
        {"progressive 16384 x 8192, 4:4:4 (768 MiB)", 16384, 8192, true, s444, 10, false},
        {"progressive 16384 x 8192, CMYK (1 GiB)", 16384, 8192, true, cmyk, 10, false},
        {"progressive 1024 x 1024 in 1,000 empty scans", 1024, 1024, true, s444, 1000, false},
        {"progressive 1024 x 1024 in 101 scans", 1024, 1024, true, s444, orv::kMaxJpegScans + 1, false},
        {"progressive 1024 x 1024 in 100 scans", 1024, 1024, true, s444, orv::kMaxJpegScans, true},
        {"progressive 1024 x 1024 in 10 scans", 1024, 1024, true, s444, 10, true},
        {"progressive 24 megapixels, 4:2:0 (72 MB)", 6000, 4000, true, s420, 10, true},
        {"progressive 16 megapixels, 4:4:4 (96 MB)", 4000, 4000, true, s444, 10, true},
        {"progressive 24 megapixels, 4:4:4 (144 MB)", 6000, 4000, true, s444, 10, false},
        {"one scan, 100 megapixels", 11648, 8736, false, s420, 1, true},
        {"one scan, 16384 x 8192, CMYK", 16384, 8192, false, cmyk, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = crafted::Jpeg(c.width, c.height, c.progressive, c.sampling, c.scans);
        EXPECT_LT(bytes.size(), 12000u);
        const Showing showing = Show("claim.jpg", bytes);
        if (c.reads) {
            EXPECT_TRUE(showing.read);
            EXPECT_EQ(showing.size, Shown(c.width, c.height));
            EXPECT_LT(showing.grownKb, kBudgetKb) << "kB more at the peak";
        } else {
            EXPECT_TRUE(showing.refused) << showing.boxes << " boxes";
            EXPECT_LT(showing.grownKb, 32 * 1024) << "kB more at the peak";
        }
    }
    if (savedLimit.isNull()) qunsetenv("JPEGMEM");
    else qputenv("JPEGMEM", savedLimit);
}

// One rule for every format: a picture whose reading fits the budget reads, at the screen's size
// when it is larger, and its peak stays within the budget; one that does not fit is refused
// before it is decoded. Camera pictures of 100 megapixels read as grey, 1-bit and colour PNG,
// PBM, RLE8, 24-bit and 32-bit BMP and GIF, interlaced or not (whose indices take a byte a pixel
// until every row is decoded).
TEST_F(PictureBudgetTest, EveryFormatReadsWithinTheBudget) {
    constexpr int kW = 11648, kH = 8736;  // 100 megapixels
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        int width, height;
        bool reads;
        long long size = 0;  // the file's size, when longer than `bytes` (zeros follow)
    };
    const Case cases[] = {
        {"grey PNG, 100 megapixels", "grey.png", crafted::BlackPng(kW, kH, 8, 0), kW, kH, true},
        {"1-bit PNG, 100 megapixels", "mono.png", crafted::BlackPng(kW, kH, 1, 0), kW, kH, true},
        {"colour PNG, 100 megapixels", "rgb.png", crafted::BlackPng(kW, kH, 8, 2), kW, kH, true},
        {"grey PNG, 5600 x 5600", "grey.png", crafted::BlackPng(5600, 5600, 8, 0), 5600, 5600, true},
        {"RLE8 BMP, 100 megapixels", "runs.bmp", crafted::Rle8Bmp(kW, kH), kW, kH, true},
        {"PBM, 100 megapixels", "bits.pbm", crafted::Pbm(kW, kH), kW, kH, true},
        {"XPM, 6000 x 6000", "two.xpm", crafted::Xpm(6000, 6000), 6000, 6000, true},
        {"GIF, 5000 x 5000", "runs.gif", crafted::Gif(5000, 5000), 5000, 5000, true},
        {"GIF, 8192 x 8192 (256 MiB at 4 bytes a pixel)", "runs.gif", crafted::Gif(8192, 8192), 8192, 8192, true},
        {"GIF, 100 megapixels", "runs.gif", crafted::Gif(kW, kH), kW, kH, true},
        {"interlaced GIF, 100 megapixels", "runs.gif", crafted::Gif(kW, kH, true), kW, kH, true},
        {"GIF, 16384 x 8192", "runs.gif", crafted::Gif(16384, 8192), 16384, 8192, true},
        {"interlaced GIF, 16384 x 8192 (128 MiB of indices)", "runs.gif", crafted::Gif(16384, 8192, true), 16384,
         8192, false},
        {"24-bit BMP, 100 megapixels", "rgb.bmp", crafted::RgbBmpHeaders(kW, kH, 24), kW, kH, true,
         crafted::RgbBmpBytes(kW, kH, 24)},
        {"32-bit BMP, 100 megapixels", "rgb.bmp", crafted::RgbBmpHeaders(kW, kH, 32), kW, kH, true,
         crafted::RgbBmpBytes(kW, kH, 32)},
        {"16-bit grey PNG, 8192 x 8192 (128 MiB)", "grey16.png", crafted::BlackPng(8192, 8192, 16, 0), 8192, 8192,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Showing showing = Show(c.file, c.bytes, c.size);
        if (c.reads) {
            EXPECT_TRUE(showing.read) << showing.boxes << " boxes";
            EXPECT_EQ(showing.size, Shown(c.width, c.height));
            EXPECT_LT(showing.grownKb, kBudgetKb) << "kB more at the peak";
        } else {
            EXPECT_TRUE(showing.refused) << showing.boxes << " boxes";
            EXPECT_LT(showing.grownKb, 32 * 1024) << "kB more at the peak";
        }
    }
}

// What a picture file carries beside its pixels (texts, comments, application data) costs nothing
// before the picture's size is known: Qt's decoders keep such side data whole in memory, so the
// loader hands them the picture without it. Each of these files is a small picture with tens of
// megabytes of side data (or a few hundred kB that inflate to them); each opens, its peak far
// below the side data's size. What changes how the picture looks stays: the orientation in the
// Exif segment (behind segments of other data) turns the picture a quarter. Side data in more
// runs than a picture has (each between pieces of the picture) is refused.
TEST_F(PictureBudgetTest, SideDataIsLeftOutBeforeThePictureIsRead) {
    const std::vector<std::pair<int, int>> s420{{2, 2}, {1, 1}, {1, 1}};
    const std::string jpeg = crafted::Jpeg(64, 32, false, s420, 1);
    const std::string xmp = std::string("http://ns.adobe.com/xap/1.0/") + '\0';
    // Exif: a big-endian TIFF header and one entry, the orientation (0x0112), 6: turned right.
    const std::string exif("Exif\0\0MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0", 32);
    // `count` runs of side data, each a text between two chunks that are kept.
    const auto runs = [](std::size_t count) {
        std::string bytes;
        for (std::size_t i = 0; i < count; ++i) bytes += crafted::PngTexts("tEXt", 1, 8) + crafted::PngChunk("prVt", "kept");
        return bytes;
    };
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        QSize size;      // the picture shown; empty: refused
    };
    const Case cases[] = {
        {"PNG, 20 zTXt texts inflating to 7 MB each", "texts.png",
         crafted::BlackPng(64, 64, 8, 2, crafted::PngTexts("zTXt", 20, 7000000)), QSize(64, 64)},
        {"PNG, 20 iTXt texts inflating to 7 MB each", "texts.png",
         crafted::BlackPng(64, 64, 8, 0, crafted::PngTexts("iTXt", 20, 7000000)), QSize(64, 64)},
        {"PNG, 30 tEXt texts of 1 MB", "texts.png", crafted::BlackPng(64, 64, 1, 0, crafted::PngTexts("tEXt", 30, 1000000)),
         QSize(64, 64)},
        {"JPEG, 400 comments of 64 kB", "notes.jpg", crafted::WithJpegSegments(jpeg, 0xFE, 400, 65533), QSize(64, 32)},
        {"JPEG, 300 comments and XMP, then the Exif orientation", "turned.jpg",
         crafted::WithJpegSegments(crafted::WithJpegSegments(crafted::WithJpegSegments(jpeg, 0xE1, 1, 32, exif), 0xE1,
                                                             150, 65533, xmp),
                                   0xFE, 150, 65533),
         QSize(32, 64)},
        {"PNG, side data in more runs than a picture has", "runs.png",
         crafted::BlackPng(64, 64, 8, 0, runs(orv::kMaxSideDataRuns + 1)), QSize()},
        {"PNG, side data in as many runs as a picture may have", "runs.png",
         crafted::BlackPng(64, 64, 8, 0, runs(orv::kMaxSideDataRuns)), QSize(64, 64)},
        {"JPEG, 1,500 comments in a row: one run", "notes.jpg", crafted::WithJpegSegments(jpeg, 0xFE, 1500, 8),
         QSize(64, 32)},
        // Left out to its last byte: what is left of a segment would read as a marker.
        {"JPEG, a comment that holds the end marker", "notes.jpg", crafted::WithJpegSegments(jpeg, 0xFE, 1, 2, "\xFF\xD9"),
         QSize(64, 32)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Showing showing = Show(c.file, c.bytes);
        if (c.size.isEmpty()) {
            EXPECT_TRUE(showing.refused) << showing.boxes << " boxes";
        } else {
            EXPECT_TRUE(showing.read) << showing.boxes << " boxes";
            EXPECT_EQ(showing.size, c.size);
        }
        EXPECT_LT(showing.grownKb, 16 * 1024) << "kB more at the peak";
    }
}

// A JPEG's colour profile comes in parts numbered 1 to 255, which Qt's decoder reads and joins
// before it tells the picture's size, however many there are. The loader keeps no more than a
// profile can have: the first part of each number. The profile still applies, and a few kB of
// JPEG with tens of megabytes of profile parts beyond those opens at a fraction of their size.
TEST_F(PictureBudgetTest, AColourProfileKeepsNoMorePartsThanAProfileCanHave) {
    const std::string jpeg = crafted::Jpeg(64, 64, false, {{2, 2}, {1, 1}, {1, 1}}, 1);
    const QColorSpace p3(QColorSpace::DisplayP3);
    const QByteArray profile = p3.iccProfile();
    ASSERT_GT(profile.size(), 3);
    // The profile in three parts; then 1,027 parts of 64 kB numbered 1 to 3 again.
    std::string parts;
    const qsizetype third = (profile.size() + 2) / 3;
    for (int part = 0; part < 3; ++part)
        parts += crafted::IccProfilePart(part + 1, 3, profile.mid(part * third, third).toStdString());
    std::string again = parts;
    for (int i = 0; i < 1027; ++i) again += crafted::IccProfilePart(i % 3 + 1, 3, std::string(65519, 'x'));
    struct Case {
        const char* name;
        std::string bytes;
        bool profile;          // the picture shown has the profile (else no valid one)
        long peakKb;           // at most this much more at the peak
    };
    const Case cases[] = {
        {"1,030 parts of 64 kB, numbered 1 to 255 over and over",
         crafted::WithSegments(jpeg, crafted::IccProfileParts(1030, 65519)), false, 48 * 1024},
        {"1,000 parts of 64 kB, all numbered 1",
         crafted::WithJpegSegments(jpeg, 0xE2, 1000, 65533, std::string("ICC_PROFILE\0\1\1", 14)), false, 16 * 1024},
        {"a profile in 3 parts, then 1,027 parts numbered again", crafted::WithSegments(jpeg, again), true, 16 * 1024},
        // No profile has a part 0: one kept would be joined into the profile and spoil it.
        {"a part numbered 0, then a profile in 3 parts",
         crafted::WithSegments(jpeg, crafted::IccProfilePart(0, 3, std::string(4096, 'x')) + parts), true, 16 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Showing showing = Show("profile.jpg", c.bytes);
        EXPECT_TRUE(showing.read) << showing.boxes << " boxes";
        EXPECT_EQ(showing.size, QSize(64, 64));
        EXPECT_EQ(showing.colours.isValid(), c.profile);
        if (c.profile) {
            EXPECT_EQ(showing.colours, p3);
        }
        // The address sanitizer keeps freed memory aside for a while (Qt's joined copy of the
        // parts among it), so the peak is bounded in the plain build only.
#if !defined(__SANITIZE_ADDRESS__)
        EXPECT_LT(showing.grownKb, c.peakKb) << "kB more at the peak";
#endif
    }
}

// A picture larger than the screen and brought down to it a strip at a time still looks like
// itself: each row of the result is the average of the rows it covers.
TEST_F(PictureBudgetTest, APictureBroughtDownInStripsKeepsItsColours) {
    const QSize screen = host.screen()->size() * host.screen()->devicePixelRatio();
    // Grey stripes two rows high across a black picture three times the screen's size: a
    // third of each stripe's rows fall into one row of the result, so the result is one even grey.
    QImage image(screen * 3, QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y)
        std::memset(image.scanLine(y), y % 3 == 0 ? 255 : 0, static_cast<std::size_t>(image.width()));
    ASSERT_TRUE(image.save(QString::fromStdString((Temp() / "stripes.png").string()), "PNG"));
    Name("stripes.png");
    ASSERT_EQ(Image().Picture().size(), screen);
    const QImage shown = Image().Picture().toImage();
    for (const QPoint at : {QPoint(0, 0), QPoint(screen.width() / 2, screen.height() / 2),
                            QPoint(screen.width() - 1, screen.height() - 1)}) {
        SCOPED_TRACE(at.y());
        EXPECT_NEAR(qGray(shown.pixel(at)), 85, 3);
    }
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(PictureTest, AnSwfFileChangesNothing) {
    Write(Temp() / "intro.SWF", "FWS");
    WriteImage(Temp() / "good.png", "PNG", Qt::green);
    Name("good.png");
    const qint64 before = Image().Picture().cacheKey();
    Image().setCaption("as it was");
    Name("intro.SWF");
    EXPECT_EQ(Image().Picture().cacheKey(), before);
    EXPECT_EQ(Image().Caption(), "as it was");
}

TEST_F(PictureTest, TheApplierNeverMovesThePanel) {
    host.resize(600, 400);
    const double top = Image().Top(), left = Image().Left(), width = Image().Width(), height = Image().Height();
    WriteImage(Temp() / "big.png", "PNG", Qt::green, 1200, 900);
    const int passes = host.layoutPasses;
    Name("big.png");
    EXPECT_EQ(host.layoutPasses, passes);
    EXPECT_EQ(Image().Top(), top);
    EXPECT_EQ(Image().Left(), left);
    EXPECT_EQ(Image().Width(), width);
    EXPECT_EQ(Image().Height(), height);
}

// ---------------------------------------------------------------- the message rotation

class RotationTest : public PictureTest {
protected:
    // A host window's tick, its message step.
    void Tick(std::int64_t seconds) {
        clock.Advance(seconds);
        if (mc::MessageTurnDue(host)) mc::TurnMessage(host, platform::ErrorLabel::Inline("In Timer"));
    }
    Date Now() const { return platform::Now(); }
    static Date Plus(Date d, std::int64_t minutes) { return Date::FromSeconds(d.Seconds() + minutes * 60); }
};

TEST_F(RotationTest, TheFirstMessageTheNextIndexAndTheDueTime) {
    Write(Temp() / "Notes.QMF", "1/Short\r\n\r\n10/ Long one \r\nno minutes here\r\n");
    // First draw: position 1 (Short) is shown; second draw: position 2 (Long) comes next.
    random.numbers = {0.2f, 0.7f};
    const Date start = Now();
    Name("Notes.QMF");
    ASSERT_NE(orv::gclsMessage, nullptr);
    EXPECT_EQ(orv::gclsMessage->DatabaseLocation(), (Temp() / "Notes.QMF").string());
    EXPECT_EQ(orv::gclsMessage->Messages().Count(), 2);
    EXPECT_EQ(Image().Caption(), "Short");
    EXPECT_TRUE(Image().Picture().isNull());
    ASSERT_TRUE(orv::gvMessageIndex.has_value());
    EXPECT_EQ(*orv::gvMessageIndex, 2.0);
    // The message on show stays for the minutes of the one drawn to follow it.
    EXPECT_EQ(orv::gclsMessage->TimeNextMessage(), Plus(start, 10));

    random.numbers = {0.0f};
    Tick(10 * 60);  // exactly due: not yet later
    EXPECT_EQ(Image().Caption(), "Short");
    Tick(1);
    EXPECT_EQ(Image().Caption(), "Long one");  // trimmed
    EXPECT_EQ(*orv::gvMessageIndex, 1.0);
    EXPECT_EQ(orv::gclsMessage->TimeNextMessage(), Plus(Now(), 1));
    // The draw may pick the message on show again.
    random.numbers = {0.99f};
    Tick(61);
    EXPECT_EQ(Image().Caption(), "Short");
    EXPECT_EQ(*orv::gvMessageIndex, 2.0);
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(RotationTest, NoTurnWhenThePictureIsNoMessageList) {
    Write(Temp() / "a.qmf", "5/Hello\r\n");
    Name("a.qmf");
    EXPECT_EQ(Image().Caption(), "Hello");
    EXPECT_EQ(*orv::gvMessageIndex, 1.0);
    WriteImage(Temp() / "p.png", "PNG", Qt::blue);
    Name("p.png");
    clock.Advance(3600);
    EXPECT_FALSE(mc::MessageTurnDue(host));  // the rotation is kept but not turned
    EXPECT_NE(orv::gclsMessage, nullptr);
}

// A list that yields no message: the reading tells what was wrong once (naming the template the
// user opened and the list in it), and neither the load nor any tick shows a box after it.
TEST_F(RotationTest, AListWithoutAMessageShowsNothingAndAtMostTheReadingsOneBox) {
    struct Case {
        const char* name;
        std::string contents;
        const char* box;  // the start of the reading's box, nullptr for none
    };
    const Case cases[] = {
        {"Empty", "", "Message\r\n62\r\nInput past end of file\r\nLine 1 of Empty.qmf in "},
        {"NoSlash", "no minutes\r\n\r\nnor here\r\n", nullptr},
        {"MinutesNoNumber", "abc/Text\r\n", "Message\r\n13\r\nType mismatch\r\nLine 1 of MinutesNoNumber.qmf in "},
    };
    const std::string opened = (AppData() / "Countdowns" / "Party.QC6").string();
    countdown->Template().setFileName(opened);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string(c.name) + ".qmf";
        Write(Temp() / file, c.contents);
        Image().setCaption("before");
        Name(file);
        ASSERT_NE(orv::gclsMessage, nullptr);
        EXPECT_EQ(orv::gclsMessage->Messages().Count(), 0);
        EXPECT_EQ(Image().Caption(), "");
        for (int tick = 0; tick < 3; ++tick) Tick(61);
        EXPECT_FALSE(mc::MessageTurnDue(host));
        // The tick's own order: a due test that fails counts as due, and the turn does nothing.
        mc::TurnMessage(host, platform::ErrorLabel::Inline("In Timer"));
        EXPECT_EQ(Image().Caption(), "");
        const auto boxes = TakeBoxes();
        if (!c.box) {
            EXPECT_TRUE(boxes.empty()) << boxes.front();
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_TRUE(BeginsWith(boxes[0], c.box + opened + "\r\n")) << boxes[0];
        }
        Name("");
    }
}

// ---------------------------------------------------------------- the logo

class LogoTest : public SecondHalfTest {
protected:
    LogoTest() { Attach(); }
    orv::ElasticPanel& Logo() { return host.c1eAdvertiserLogo(); }
};

TEST_F(LogoTest, ThePictureOrThePlaceholder) {
    WriteImage(Temp() / "Logo.png", "PNG", Qt::red);
    countdown->AdvertiserLogo().setFileName("logo.PNG");  // the folder's own letter case is found
    EXPECT_FALSE(Logo().Picture().isNull());
    EXPECT_EQ(Logo().Caption(), "");
    countdown->AdvertiserLogo().setFileName("gone.png");
    EXPECT_TRUE(Logo().Picture().isNull());
    EXPECT_EQ(Logo().Caption(), "(Logo Image)");
    countdown->AdvertiserLogo().setFileName("");
    EXPECT_EQ(Logo().Caption(), "(Logo Image)");
    // The second logo applier says the same, through the translation.
    Logo().setCaption("");
    mc::LogoImageFileNameDataChanged(host);
    EXPECT_EQ(Logo().Caption(), "(Logo Image)");
    Write(Temp() / "broken.png", "not a picture");
    countdown->AdvertiserLogo().setFileName("broken.png");
    const auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(BeginsWith(boxes[0], "AdvertiserLogoFileNameChanged 481")) << boxes[0];
    EXPECT_EQ(Logo().Caption(), "");
}

TEST_F(LogoTest, LayoutPassesFollowWhatChanged) {
    struct Case {
        const char* name;
        bool panelVisible;
        std::int32_t panelColour;
        std::int16_t appearance;
        bool visible;
        std::int32_t colour;
        bool border;
        int passes;
        std::int16_t appearanceAfter;
    };
    const Case cases[] = {
        {"AllAgree", true, 5, 1, true, 5, true, 0, 1},
        {"AllAgreeFlat", true, 5, 0, true, 5, false, 0, 0},
        {"Hidden", true, 5, 1, false, 5, true, 2, 1},
        {"Shown", false, 5, 1, true, 5, true, 2, 1},
        {"ColourOnly", true, 5, 1, true, 6, true, 1, 1},
        {"BorderOff", true, 5, 1, true, 5, false, 1, 0},
        {"AppearanceTwoIsKept", true, 5, 2, true, 5, true, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        countdown->AdvertiserLogo().setVisible(c.visible);
        countdown->AdvertiserLogo().setBackColor(c.colour);
        countdown->AdvertiserLogo().setBorder(c.border);
        Logo().setVisible(c.panelVisible);
        Logo().setBackColor(c.panelColour);
        Logo().setAppearance(c.appearance);
        const int before = host.layoutPasses;
        mc::AdvertiserDataChanged(host);
        EXPECT_EQ(host.layoutPasses - before, c.passes);
        EXPECT_EQ(Logo().Visible(), c.visible);
        EXPECT_EQ(Logo().BackColor(), c.colour);
        EXPECT_EQ(Logo().Appearance(), c.appearanceAfter);
    }
}

// ---------------------------------------------------------------- caption, date, template

class CaptionTest : public SecondHalfTest {
protected:
    CaptionTest() { Attach(); }
    void ShowBorder(const std::string& value) {
        Write(AppData() / "State.ini", "[Orvane]\r\nShowBorder=" + value + "\r\n");
    }
};

TEST_F(CaptionTest, TheWindowCaptionFollowsTheBorderSetting) {
    struct Case {
        const char* showBorder;  // nullptr: no State.ini
        const char* record;
        const char* caption;
        std::size_t boxes;
    };
    const Case cases[] = {
        {nullptr, "Launch.QCD", "Orvane Chronelle [Launch]", 0},
        {"True", "a.b.QCD", "Orvane Chronelle [a.b]", 0},
        {"True", "NoDot", "Orvane Chronelle []", 0},
        {"False", "Launch.QCD", "", 0},
        {"sometimes", "Launch.QCD", "Orvane Chronelle [Launch]", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        fs::remove(AppData() / "State.ini");
        if (c.showBorder) ShowBorder(c.showBorder);
        host.setCaption("old");
        countdown->setCountdownFileName("");
        TakeBoxes();
        countdown->setCountdownFileName(c.record);
        EXPECT_EQ(host.Caption(), c.caption);
        EXPECT_EQ(TakeBoxes().size(), c.boxes);
    }
}

TEST_F(CaptionTest, TheEventDatePanelFollowsEveryAssignment) {
    countdown->EventDate().setFormat("MMM dd, yyyy");
    countdown->Counter().setEventDate(Date::FromParts(2025, 7, 4, 9, 30, 0));
    EXPECT_EQ(host.c1eEventDate().Caption(), "Jul 04, 2025");
    host.c1eEventDate().ResetWrites();
    countdown->Counter().setEventDate(Date::FromParts(2025, 7, 4, 9, 30, 0));  // the same value
    EXPECT_EQ(host.c1eEventDate().Writes().Caption, 1);
    countdown->Counter().setEventDate(Date());
    EXPECT_EQ(host.c1eEventDate().Caption(), "Dec 30, 1899");
}

TEST_F(CaptionTest, TheTemplateFileIsRecordedAsTheLastOneOpened) {
    countdown->Template().setFileName("/home/u/Countdowns/Launch.QC6");
    EXPECT_EQ(orv::clsState().LastOpenTemplate(), "/home/u/Countdowns/Launch.QC6");
    countdown->Template().setFileName("");
    EXPECT_EQ(orv::clsState().LastOpenTemplate(), "");
    EXPECT_TRUE(TakeBoxes().empty());
}

}  // namespace
