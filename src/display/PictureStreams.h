#pragma once
// Readers of their own for the pictures Qt would decode whole at 4 bytes a pixel before they could
// be brought down to the size they are shown at: GIF and uncompressed 24- and 32-bit BMP. They
// read the file a row at a time and bring each row down as it comes, so the memory they hold is
// about that of the shown picture, whatever the size of the picture in the file. The picture
// loader (Pictures.cpp) uses them only for a picture larger than the size it is shown at. Beside
// them, what the loader needs to read files its own way: a buffered reader, the scaler, and a
// file with parts of it left out.
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QIODevice>
#include <QSize>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace orv::pictures {

// A number of the file's bytes, least significant byte first.
inline unsigned Le16(const unsigned char* at) { return at[0] | static_cast<unsigned>(at[1]) << 8; }
inline std::uint32_t Le32(const unsigned char* at) { return Le16(at) | static_cast<std::uint32_t>(Le16(at + 2)) << 16; }

// A file's bytes, one at a time or in runs, read from the device in blocks of `blockBytes`.
class FileReader {
public:
    explicit FileReader(QIODevice& device, qint64 blockBytes = kBlockBytes);
    // The next byte; -1 at the end.
    int Next() { return at_ < size_ || Fill(1) ? buffer_[at_++] : -1; }
    // A 16-bit number, most or least significant byte first; -1 at the end.
    int NextBe16() {
        const unsigned char* p = Take(2);
        return p ? p[0] << 8 | p[1] : -1;
    }
    int NextLe16() {
        const unsigned char* p = Take(2);
        return p ? static_cast<int>(Le16(p)) : -1;
    }
    // The next `count` bytes (at most a block), or null when the file ends first.
    const unsigned char* Take(std::size_t count) {
        if (size_ - at_ < count && !Fill(count)) return nullptr;
        const unsigned char* run = buffer_.data() + at_;
        at_ += count;
        return run;
    }
    // Passes over `count` bytes, seeking past those not read yet; false when the file ends first.
    bool Skip(qint64 count);
    // Where the next byte lies in the file.
    qint64 Position() const { return device_.pos() - static_cast<qint64>(size_ - at_); }
    static constexpr qint64 kBlockBytes = 64 * 1024;

private:
    // Keeps the bytes not taken and reads until `count` of them are there; false at the end.
    bool Fill(std::size_t count);
    QIODevice& device_;
    std::vector<unsigned char> buffer_;
    std::size_t at_ = 0, size_ = 0;
};

// Brings a picture down to a smaller size as its rows come, top to bottom (or bottom to top): each
// pixel of the result is the average of the part of the picture it covers, each pixel of the
// picture counted by the area it shares with it (a box filter), in premultiplied colour. It holds
// the result and four rows of sums at the result's width, never a row of the picture.
class BoxScaler {
public:
    // `picture` is at least as wide and as high as `result`; `format` is Format_RGB32 or
    // Format_ARGB32_Premultiplied. With `bottomUp` the rows come from the bottom of the picture.
    BoxScaler(QSize picture, QSize result, bool bottomUp, QImage::Format format);

    // The memory it holds beside the result.
    static long long WorkingBytes(int resultWidth) { return 4LL * (resultWidth + 1) * 4 * 8; }

    // Adds `count` premultiplied pixels of the present row, from column `x` on; the columns not
    // added are transparent.
    void Add(long long x, const QRgb* pixels, long long count);
    // Ends the present row.
    void EndRow();
    // The result, once every row has ended; null when the result could not be made.
    QImage Result() { return std::move(result_); }
    bool Done() const { return row_ == picture_.height(); }

private:
    void StartRow();

    QSize picture_, resultSize_;
    bool bottomUp_;
    QImage result_;
    // 4 sums (alpha, red, green, blue) a column of the result: of the rows wholly inside the
    // result's present row, of the present row when it reaches the border, of the result's
    // present row and of its next row, weighed.
    std::vector<std::uint64_t> inside_, across_, current_, next_;
    std::uint64_t* sums_ = nullptr;  // where the present row is added
    long long row_ = 0;   // rows of the picture ended
    int resultRow_ = 0;   // the row of the result being summed
};

// `image` (any format) brought down to `size` with the BoxScaler, a strip of its rows converted
// at a time, so no copy of the whole picture at 4 bytes a pixel is made. Raises 481 when the
// result cannot be made.
QImage ScaledInStrips(const QImage& image, QSize size);
// The memory ScaledInStrips holds beside the result, for a picture `width` pixels wide.
long long StripBytes(long long width);

// The file at `path` as a decoder is to read it: without the byte ranges `dropped` (sorted,
// apart, each [first, end) in the file). Qt's decoders read the side data of a picture (texts,
// comments) whole into memory; the loader hands them the picture without it.
class FileWithout : public QIODevice {
public:
    FileWithout(const QString& path, const std::vector<std::pair<qint64, qint64>>& dropped);
    bool open(OpenMode mode) override;
    void close() override;
    qint64 size() const override;
    bool isSequential() const override { return false; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    struct Piece {
        qint64 at, from, length;  // where it lies in what is read, where in the file, its length
    };
    QFile file_;
    std::vector<Piece> pieces_;
};

// Raises 481 "Invalid picture", as the loader reports every picture it does not read.
[[noreturn]] void RaiseInvalidPicture();

// The size of a GIF's logical screen, from the first bytes of `file`: the size the picture is
// shown at, whatever the size of its first image. Nothing when `file` is no GIF.
std::optional<QSize> GifScreenSize(QIODevice& file);

// A picture one of these readers reads: what its headers tell, read before anything is decoded.
struct StreamedPicture {
    enum class Kind { Bmp, Gif } kind = Kind::Bmp;
    QSize size;                 // the picture's size
    long long workingBytes = 0; // what the read holds beside the shown picture
    bool alpha = false;         // the result has transparent pixels
    // BMP
    qint64 dataAt = 0;          // where the rows (a GIF's codes) start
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
