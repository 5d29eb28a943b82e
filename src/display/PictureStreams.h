#pragma once
// Readers of their own for the pictures Qt would decode whole at 4 bytes a pixel before they could
// be brought down to the size they are shown at: GIF and uncompressed 24- and 32-bit BMP. They
// read the file a row at a time and bring each row down as it comes, so the memory they hold is
// about that of the shown picture, whatever the size of the picture in the file. The picture
// loader (Pictures.cpp) uses them only for a picture larger than the size it is shown at.
#include <QByteArray>
#include <QImage>
#include <QIODevice>
#include <QSize>

#include <cstdint>
#include <optional>
#include <vector>

namespace orv::pictures {

// A file's bytes one at a time, read in blocks; -1 at its end.
class ByteStream {
public:
    explicit ByteStream(QIODevice& device) : device_(device) {}
    int Next() {
        if (at_ == size_) {
            size_ = device_.read(buffer_, sizeof buffer_);
            at_ = 0;
            if (size_ <= 0) {
                size_ = 0;
                return -1;
            }
        }
        return static_cast<unsigned char>(buffer_[at_++]);
    }
    // A big-endian 16-bit number; -1 at the end.
    int Next16() {
        const int high = Next();
        const int low = Next();
        return high < 0 || low < 0 ? -1 : high << 8 | low;
    }
    // A little-endian 16-bit number; -1 at the end.
    int NextLe16() {
        const int low = Next();
        const int high = Next();
        return high < 0 || low < 0 ? -1 : high << 8 | low;
    }
    bool Skip(int count) {
        for (int i = 0; i < count; ++i)
            if (Next() < 0) return false;
        return true;
    }
    // The bytes read from the device and not yet taken.
    qint64 Unread() const { return size_ - at_; }
    static constexpr long long kBufferBytes = 64 * 1024;

private:
    QIODevice& device_;
    char buffer_[kBufferBytes];
    qint64 size_ = 0, at_ = 0;
};

// Brings a picture down to a smaller size as its rows come, top to bottom (or bottom to top): each
// pixel of the result is the average of the part of the picture it covers, each pixel of the
// picture counted by the area it shares with it (a box filter), in premultiplied colour. It holds
// the result and four rows of sums at the result's width, never a row of the picture.
class BoxScaler {
public:
    // `from` is at least as wide and as high as `to`; `format` is Format_RGB32 or
    // Format_ARGB32_Premultiplied. With `bottomUp` the rows come from the bottom of the picture.
    BoxScaler(QSize from, QSize to, bool bottomUp, QImage::Format format);

    // The memory it holds beside the result.
    static long long WorkingBytes(int toWidth) { return 4LL * (toWidth + 1) * 4 * 8; }

    // Adds `count` premultiplied pixels of the present row, from column `x` on; the columns not
    // added are transparent.
    void Add(long long x, const QRgb* pixels, long long count);
    // Ends the present row.
    void EndRow();
    // The result, once every row has ended; null when the result could not be made.
    QImage Result() { return std::move(result_); }
    bool Done() const { return row_ == from_.height(); }

private:
    void StartRow();

    QSize from_, to_;
    bool bottomUp_;
    QImage result_;
    // 4 sums (alpha, red, green, blue) a column of the result: of the rows wholly inside the
    // result's present row, of the present row when it reaches the border, of the result's
    // present row and of its next row, weighed.
    std::vector<std::uint64_t> inside_, across_, current_, next_;
    std::uint64_t* sums_ = nullptr;  // where the present row is added
    long long row_ = 0;   // rows of the picture ended
    int outRow_ = 0;      // the row of the result being summed
};

// A picture one of these readers reads: what its headers tell, read before anything is decoded.
struct StreamedPicture {
    enum class Kind { Bmp, Gif } kind = Kind::Bmp;
    QSize size;                 // the picture's size
    long long workingBytes = 0; // what the read holds beside the shown picture
    bool alpha = false;         // the result has transparent pixels
    // BMP
    qint64 dataAt = 0;          // where the rows start
    int bitsPerPixel = 24;
    bool bottomUp = true;
    // GIF
    QRect frame;                // the first image's place on the picture
    bool interlaced = false;
    int minCodeSize = 8;
    QRgb background = 0;        // the pixels outside the frame, premultiplied
    QRgb missing = 0;           // the frame's pixels the data does not reach
    std::vector<QRgb> colours;  // 256 premultiplied colours, by index
};

// Reads the headers of `file` (a picture Qt names `format`, of the size `size`) from its start:
// what one of these readers reads, or nothing when the picture is not one of those it reads (the
// caller reads it the usual way). Raises 481 for a picture whose headers promise what the file
// does not hold (a BMP whose rows lie past the end of the file).
// `workingBytes` counts what the read holds beside the picture at the size `shown`.
std::optional<StreamedPicture> PlanStreamed(QIODevice& file, const QByteArray& format, QSize size, QSize shown);

// The picture at the size `shown` (not larger than it is), read from `file`; raises 481 when the
// file cannot be read.
QImage ReadStreamed(QIODevice& file, const StreamedPicture& picture, QSize shown);

}  // namespace orv::pictures
