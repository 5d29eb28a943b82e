#include "display/PictureStreams.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>

#include "display/Pictures.h"
#include "platform/RunTimeError.h"

namespace orv::pictures {

void RaiseInvalidPicture() { platform::Raise(481, "Invalid picture", "LoadPicture"); }

// ---- Reading a file ----------------------------------------------------------------------------

FileReader::FileReader(QIODevice& device, qint64 blockBytes)
    : device_(device), buffer_(static_cast<std::size_t>(blockBytes)) {}

bool FileReader::Fill(std::size_t count) {
    if (count > buffer_.size()) return false;
    std::memmove(buffer_.data(), buffer_.data() + at_, size_ - at_);
    size_ -= at_;
    at_ = 0;
    while (size_ < count) {
        const qint64 got = device_.read(reinterpret_cast<char*>(buffer_.data() + size_),
                                        static_cast<qint64>(buffer_.size() - size_));
        if (got <= 0) return false;
        size_ += static_cast<std::size_t>(got);
    }
    return true;
}

bool FileReader::Skip(qint64 count) {
    if (count < 0) return false;
    const qint64 buffered = static_cast<qint64>(size_ - at_);
    if (count <= buffered) {
        at_ += static_cast<std::size_t>(count);
        return true;
    }
    // Past the buffer: the device seeks there, and the file must reach it.
    const qint64 to = device_.pos() + (count - buffered);
    at_ = size_ = 0;
    return to <= device_.size() && device_.seek(to);
}

// ---- A file with parts left out ----------------------------------------------------------------

FileWithout::FileWithout(const QString& path, const std::vector<std::pair<qint64, qint64>>& dropped)
    : file_(path) {
    qint64 from = 0, at = 0;
    const auto keep = [&](qint64 end) {
        if (end > from) pieces_.push_back({at, from, end - from});
        at += std::max<qint64>(0, end - from);
    };
    for (const auto& [first, end] : dropped) {
        keep(first);
        from = std::max(from, end);
    }
    keep(std::numeric_limits<qint64>::max());  // the rest of the file, however long it is
}

bool FileWithout::open(OpenMode mode) {
    if ((mode & WriteOnly) || !file_.open(QIODevice::ReadOnly)) return false;
    return QIODevice::open(mode);
}

void FileWithout::close() {
    file_.close();
    QIODevice::close();
}

qint64 FileWithout::size() const {
    // The pieces as far as the file reaches (a range left out may claim to run past its end).
    qint64 size = 0;
    for (const Piece& piece : pieces_) size += std::clamp(file_.size() - piece.from, qint64{0}, piece.length);
    return size;
}

qint64 FileWithout::readData(char* data, qint64 maxSize) {
    qint64 done = 0;
    while (done < maxSize) {
        const qint64 at = pos() + done;
        // The last piece that starts at or before `at`.
        const auto piece = std::prev(std::upper_bound(pieces_.begin(), pieces_.end(), at,
                                                      [](qint64 a, const Piece& p) { return a < p.at; }));
        const qint64 into = at - piece->at, left = piece->length - into;
        if (left <= 0 || !file_.seek(piece->from + into)) break;
        const qint64 got = file_.read(data + done, std::min(left, maxSize - done));
        if (got <= 0) break;
        done += got;
    }
    return done;
}

// ---- Bringing a picture down -------------------------------------------------------------------

// A strip of ScaledInStrips holds this many pixels of the picture (at least a row).
constexpr long long kStripPixels = 64 * 1024;

long long StripBytes(long long width) {
    const long long rows = std::max(1LL, kStripPixels / std::max(1LL, width));
    // The strip as the picture holds it (at most 8 bytes a pixel) and converted (4).
    return width * rows * (8 + 4);
}

QImage ScaledInStrips(const QImage& image, QSize size) {
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    BoxScaler scaler(image.size(), size, false, format);
    const int width = image.width();
    const int rows = static_cast<int>(std::max(1LL, kStripPixels / std::max(1, width)));
    for (int top = 0; top < image.height(); top += rows) {
        const int count = std::min(rows, image.height() - top);
        const QImage strip = image.copy(0, top, width, count).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (strip.isNull()) RaiseInvalidPicture();
        for (int y = 0; y < count; ++y) {
            scaler.Add(0, reinterpret_cast<const QRgb*>(strip.constScanLine(y)), width);
            scaler.EndRow();
        }
    }
    QImage result = scaler.Result();
    if (result.isNull()) RaiseInvalidPicture();
    return result;
}

namespace {

// ---- BMP ----------------------------------------------------------------------------------------
// A BMP file: a file header of 14 bytes ("BM", the file's size, 4 reserved bytes, where the rows
// start), then an information header whose first 4 bytes give its own size: 40 bytes (width and
// height as signed 32-bit numbers, planes, bits a pixel, compression, ...), 108 and 124 bytes add
// colour masks (red, green, blue, alpha from byte 40 on) and colour space data. Rows are stored
// from the bottom of the picture up, or from the top down when the height is negative; each row
// is padded to a multiple of 4 bytes; a pixel is blue, green, red (and a fourth byte at 32 bits).

// Pixels converted a piece of a row at a time: at most this many. The file is read in blocks of
// kBmpBlockBytes, which hold several rows of an ordinary picture (a picture one pixel wide would
// otherwise take a read for each of its millions of rows).
constexpr long long kBmpPiecePixels = 16 * 1024;
constexpr long long kBmpBlockBytes = 256 * 1024;

std::optional<StreamedPicture> PlanBmp(QIODevice& file, QSize size, QSize shown) {
    if (!file.seek(0)) return std::nullopt;
    FileReader in(file, 14 + 124);
    const unsigned char* head = in.Take(18);
    if (!head || head[0] != 'B' || head[1] != 'M') return std::nullopt;
    const qint64 dataAt = Le32(head + 10);
    const std::uint32_t infoSize = Le32(head + 14);
    if (infoSize != 40 && infoSize != 108 && infoSize != 124) return std::nullopt;
    const unsigned char* rest = in.Take(infoSize - 4);
    if (!rest) return std::nullopt;
    const unsigned char* info = rest - 4;  // the information header, its size included
    const long long width = static_cast<std::int32_t>(Le32(info + 4));
    const long long height = static_cast<std::int32_t>(Le32(info + 8));
    const unsigned bits = Le16(info + 14);
    const std::uint32_t compression = Le32(info + 16);
    if ((bits != 24 && bits != 32) || compression != 0) return std::nullopt;
    if (width != size.width() || std::abs(height) != size.height()) return std::nullopt;
    StreamedPicture picture;
    picture.kind = StreamedPicture::Kind::Bmp;
    picture.size = size;
    picture.bitsPerPixel = static_cast<int>(bits);
    picture.bottomUp = height > 0;
    // Uncompressed rows take no colour masks, but a 32-bit picture with an alpha mask in the
    // longer headers is read with its fourth byte as alpha, as Qt reads it.
    if (bits == 32 && infoSize >= 108) {
        const std::uint32_t alphaMask = Le32(info + 52);
        if (alphaMask == 0xFF000000u) picture.alpha = true;
        else if (alphaMask != 0) return std::nullopt;
    }
    // Its rows must lie whole in the file, after the headers.
    const long long stride = (width * bits + 31) / 32 * 4;
    picture.dataAt = dataAt;
    if (picture.dataAt < 14 + static_cast<long long>(infoSize) || picture.dataAt + stride * size.height() > file.size())
        RaiseInvalidPicture();
    const long long piece = std::min(width, kBmpPiecePixels);
    picture.workingBytes = BoxScaler::WorkingBytes(shown.width()) + kBmpBlockBytes + piece * 4;
    return picture;
}

QImage ReadBmp(QIODevice& file, const StreamedPicture& picture, QSize shown) {
    BoxScaler scaler(picture.size, shown, picture.bottomUp,
                     picture.alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    const long long width = picture.size.width();
    const int bytes = picture.bitsPerPixel / 8;
    const long long padding = (width * picture.bitsPerPixel + 31) / 32 * 4 - width * bytes;
    const long long piece = std::min(width, kBmpPiecePixels);
    std::vector<QRgb> pixels(static_cast<std::size_t>(piece));
    if (!file.seek(picture.dataAt)) RaiseInvalidPicture();
    FileReader in(file, kBmpBlockBytes);
    for (int row = 0; row < picture.size.height(); ++row) {
        for (long long x = 0; x < width; x += piece) {
            const long long count = std::min(piece, width - x);
            // The last piece of a row takes the row's padding with it.
            const long long take = count * bytes + (x + count == width ? padding : 0);
            const unsigned char* p = in.Take(static_cast<std::size_t>(take));
            if (!p) RaiseInvalidPicture();
            QRgb* out = pixels.data();
            if (bytes == 3) {
                for (long long i = 0; i < count; ++i, p += 3) out[i] = qRgb(p[2], p[1], p[0]);
            } else if (picture.alpha) {
                for (long long i = 0; i < count; ++i, p += 4) out[i] = qPremultiply(qRgba(p[2], p[1], p[0], p[3]));
            } else {
                for (long long i = 0; i < count; ++i, p += 4) out[i] = qRgb(p[2], p[1], p[0]);
            }
            scaler.Add(x, pixels.data(), count);
        }
        scaler.EndRow();
    }
    return scaler.Result();
}

// ---- GIF ----------------------------------------------------------------------------------------
// A GIF file: "GIF87a" or "GIF89a"; the logical screen (width and height, 16 bits each, least
// significant byte first; a byte of flags whose top bit says a global colour table follows, of
// 2 << (flags & 7) colours of 3 bytes; the background colour's index; the aspect ratio); then
// blocks: an extension (0x21, its label, sub-blocks), an image (0x2C) or the end (0x3B). A
// sub-block is a byte of length and that many bytes; a block of length 0 ends them. The graphic
// control extension (label 0xF9; 4 bytes: flags whose lowest bit says the transparent index is
// given, a delay of 2 bytes, the transparent index) applies to the image after it. An image:
// its left, top, width and height (16 bits each), flags (0x80: a local colour table follows,
// 0x40: interlaced, & 7: its size), the least LZW code size, and the LZW codes in sub-blocks.
// The picture shown is the logical screen with the first image on it, as Qt shows it. The
// headers are read to plan the read; DecodeLzw (below) decodes the codes into rows of indices.

// The LZW codes of an image, taken from its sub-blocks, least significant bit first.
class GifCodes {
public:
    explicit GifCodes(QIODevice& file) : in_(file) {}
    // The next code of `width` bits; -1 when the data ends first.
    int Next(int width) {
        while (count_ < width) {
            const int byte = NextByte();
            if (byte < 0) return -1;
            bits_ |= static_cast<std::uint32_t>(byte) << count_;
            count_ += 8;
        }
        const int code = static_cast<int>(bits_ & ((1u << width) - 1));
        bits_ >>= width;
        count_ -= width;
        return code;
    }

private:
    int NextByte() {
        while (left_ == 0) {
            const int length = ended_ ? -1 : in_.Next();
            if (length <= 0) {
                ended_ = true;
                return -1;
            }
            left_ = length;
        }
        const int byte = in_.Next();
        if (byte < 0) {
            ended_ = true;
            return -1;
        }
        --left_;
        return byte;
    }
    FileReader in_;
    std::uint32_t bits_ = 0;
    int count_ = 0, left_ = 0;
    bool ended_ = false;
};

// The LZW table: 4096 entries, the codes at most 12 bits wide. An entry's string is its
// prefix's string and one more index.
constexpr int kLzwCodes = 4096;
struct LzwEntry {
    std::uint16_t prefix = 0;
    std::uint16_t length = 0;  // of its string
    unsigned char suffix = 0;  // its last index
    unsigned char first = 0;   // its first index
};
constexpr long long kLzwBytes = kLzwCodes * static_cast<long long>(sizeof(LzwEntry) + 1);

// Decodes the LZW codes of an image, giving `put` the indices as they come (in runs of at most
// 4096), up to `total` indices. Every code is checked before it is used: the data ends where the
// codes end (the end code, the end of the sub-blocks or of the file), and where a code names no
// entry of the table yet; what was decoded up to there stands. Returns the count decoded.
template <class Put>
long long DecodeLzw(GifCodes& codes, int minCodeSize, long long total, Put&& put) {
    std::vector<LzwEntry> table(kLzwCodes);
    std::vector<unsigned char> spelt(kLzwCodes);  // the string of a code, spelt out
    const int clear = 1 << minCodeSize, end = clear + 1;
    for (int i = 0; i < clear; ++i) table[static_cast<std::size_t>(i)] = {0, 1, static_cast<unsigned char>(i), static_cast<unsigned char>(i)};
    int next = clear + 2, width = minCodeSize + 1, previous = -1;
    long long done = 0;
    while (done < total) {
        const int code = codes.Next(width);
        if (code < 0 || code == end) break;
        if (code == clear) {
            next = clear + 2;
            width = minCodeSize + 1;
            previous = -1;
            continue;
        }
        if (previous < 0) {
            if (code > clear) break;  // after a clear only a single index can come
        } else if (code <= next && next < kLzwCodes) {
            // The previous string and the first index of this one; the code being made (code ==
            // next) starts with the previous string's first index.
            const LzwEntry& before = table[static_cast<std::size_t>(previous)];
            const unsigned char first = code < next ? table[static_cast<std::size_t>(code)].first : before.first;
            table[static_cast<std::size_t>(next)] = {static_cast<std::uint16_t>(previous),
                                                     static_cast<std::uint16_t>(before.length + 1), first, before.first};
            ++next;
        } else if (code >= next) {
            break;  // a code the table does not hold
        }
        const LzwEntry& entry = table[static_cast<std::size_t>(code)];
        int at = code;
        for (int i = entry.length - 1; i >= 0; --i) {
            spelt[static_cast<std::size_t>(i)] = table[static_cast<std::size_t>(at)].suffix;
            at = table[static_cast<std::size_t>(at)].prefix;
        }
        const long long count = std::min<long long>(entry.length, total - done);
        put(spelt.data(), count);
        done += count;
        previous = code;
        // The codes widen once the table's next entry needs another bit.
        if (next >= 1 << width && width < 12) ++width;
    }
    return done;
}

// What a GIF's headers tell, from its start to its first image's codes.
struct GifHeaders {
    QSize screen;                    // the logical screen: the picture's size
    int backgroundIndex = 0;
    std::vector<QRgb> global, local; // the colour tables; empty when there is none
    int transparent = -1;            // the transparent index the image is given; -1: none
    QRect frame;                     // the image's place on the screen
    bool interlaced = false;
    int minCodeSize = 0;
    qint64 codesAt = 0;              // where the image's codes start
    const std::vector<QRgb>& Colours() const { return local.empty() ? global : local; }
};

// Reads a colour table of 2 << (flags & 7) colours of 3 bytes; false when the file ends first.
bool ReadGifColours(FileReader& in, int flags, std::vector<QRgb>& table) {
    table.resize(static_cast<std::size_t>(2) << (flags & 7));
    for (QRgb& colour : table) {
        const unsigned char* rgb = in.Take(3);
        if (!rgb) return false;
        colour = qRgb(rgb[0], rgb[1], rgb[2]);
    }
    return true;
}

// Passes over sub-blocks, the first of them `length` bytes long, and the block of length 0 that
// ends them; false when the file ends first.
bool SkipGifSubBlocks(FileReader& in, int length) {
    while (length > 0) {
        if (!in.Skip(length)) return false;
        length = in.Next();
    }
    return length == 0;
}

// Passes over the extensions before the first image, up to and with its 0x2C, keeping the
// transparent index of the graphic control extension that applies to it. False when the file
// ends first, or comes to the end (0x3B: no image) or to a block that is no GIF block.
bool SkipGifExtensions(FileReader& in, int& transparent) {
    for (;;) {
        const int block = in.Next();
        if (block == 0x2C) return true;
        if (block != 0x21) return false;
        const int label = in.Next();
        int length = in.Next();
        if (label == 0xF9 && length == 4) {
            const unsigned char* control = in.Take(4);  // flags, the delay (2 bytes), the transparent index
            if (!control) return false;
            transparent = (control[0] & 1) ? control[3] : -1;
            length = in.Next();
        }
        if (!SkipGifSubBlocks(in, length)) return false;
    }
}

// Reads a GIF's headers from the start of `file` up to its first image's codes; nothing when the
// file is no GIF or ends before them.
std::optional<GifHeaders> ReadGifHeaders(QIODevice& file) {
    if (!file.seek(0)) return std::nullopt;
    FileReader in(file);
    const unsigned char* head = in.Take(13);  // the signature and the logical screen
    if (!head || (std::memcmp(head, "GIF87a", 6) != 0 && std::memcmp(head, "GIF89a", 6) != 0)) return std::nullopt;
    GifHeaders gif;
    gif.screen = QSize(static_cast<int>(Le16(head + 6)), static_cast<int>(Le16(head + 8)));
    const int flags = head[10];
    gif.backgroundIndex = head[11];
    if ((flags & 0x80) && !ReadGifColours(in, flags, gif.global)) return std::nullopt;
    if (!SkipGifExtensions(in, gif.transparent)) return std::nullopt;
    const unsigned char* image = in.Take(9);  // left, top, width, height, flags
    if (!image) return std::nullopt;
    gif.frame = QRect(static_cast<int>(Le16(image)), static_cast<int>(Le16(image + 2)), static_cast<int>(Le16(image + 4)),
                      static_cast<int>(Le16(image + 6)));
    const int imageFlags = image[8];
    gif.interlaced = (imageFlags & 0x40) != 0;
    if ((imageFlags & 0x80) && !ReadGifColours(in, imageFlags, gif.local)) return std::nullopt;
    gif.minCodeSize = in.Next();
    if (gif.minCodeSize < 0) return std::nullopt;
    gif.codesAt = in.Position();
    return gif;
}

// Whether Qt shows the GIF as ReadGif does. What the format's definition does not settle is left
// to Qt, which reads it its own way: an empty frame, no colour table, a transparent index past
// the table, a least code size outside 2 to 8, a frame of more pixels than any picture may have,
// and a background around the frame that is not the global table's.
bool ReadsAsQtDoes(const GifHeaders& gif) {
    const int colours = static_cast<int>(gif.Colours().size());
    if (gif.frame.isEmpty() || colours == 0 || gif.transparent >= colours || gif.minCodeSize < 2 ||
        gif.minCodeSize > 8 || static_cast<long long>(gif.frame.width()) * gif.frame.height() > kMaxPicturePixels)
        return false;
    const bool covered = gif.frame.contains(QRect(QPoint(0, 0), gif.screen));
    return covered || gif.transparent >= 0 ||
           (gif.local.empty() && gif.backgroundIndex < static_cast<int>(gif.global.size()));
}

// The read of a GIF whose logical screen is `size`, shown at `shown`: nothing when Qt reads it.
std::optional<StreamedPicture> PlanGif(QIODevice& file, QSize size, QSize shown) {
    const std::optional<GifHeaders> gif = ReadGifHeaders(file);
    if (!gif || gif->screen != size || !ReadsAsQtDoes(*gif)) return std::nullopt;
    const QRect canvas(QPoint(0, 0), size), frame = gif->frame;
    const bool transparent = gif->transparent >= 0;
    StreamedPicture picture;
    picture.kind = StreamedPicture::Kind::Gif;
    picture.size = size;
    picture.frame = frame;
    picture.interlaced = gif->interlaced;
    picture.alpha = transparent;
    // Indices past the table show white, as Qt shows them.
    picture.colours.assign(256, qRgb(255, 255, 255));
    std::copy(gif->Colours().begin(), gif->Colours().end(), picture.colours.begin());
    if (transparent) picture.colours[static_cast<std::size_t>(gif->transparent)] = 0;
    picture.background = transparent || frame.contains(canvas) ? 0 : gif->global[static_cast<std::size_t>(gif->backgroundIndex)];
    picture.missing = transparent ? 0 : qRgb(0, 0, 0);
    picture.minCodeSize = gif->minCodeSize;
    picture.dataAt = gif->codesAt;
    const long long frameWidth = frame.width();
    const long long visibleRows = std::max(0, std::min(frame.bottom(), canvas.bottom()) - frame.top() + 1);
    picture.workingBytes = BoxScaler::WorkingBytes(shown.width()) + FileReader::kBlockBytes + kLzwBytes +
                           static_cast<long long>(size.width()) * 4 + frameWidth +
                           (picture.interlaced ? visibleRows * frameWidth : 0);
    return picture;
}

// The picture of a GIF as its rows go to the scaler: the background, with the frame's rows on it.
class GifCanvas {
public:
    GifCanvas(const StreamedPicture& picture, QSize shown)
        : picture_(picture),
          scaler_(picture.size, shown, false, picture.alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32),
          line_(static_cast<std::size_t>(picture.size.width()), picture.background) {
        const QRect canvas(QPoint(0, 0), picture.size), frame = picture.frame;
        rows_ = std::max(0, std::min(frame.bottom(), canvas.bottom()) - frame.top() + 1);
        columns_ = std::max(0, std::min(frame.right(), canvas.right()) - frame.left() + 1);
    }
    // The frame's rows and columns that lie on the picture.
    long long Rows() const { return rows_; }
    long long Columns() const { return columns_; }

    // `count` rows of the background alone.
    void BackgroundRows(long long count) {
        std::fill(line_.begin(), line_.end(), picture_.background);
        for (long long i = 0; i < count; ++i) {
            if (picture_.background != 0) scaler_.Add(0, line_.data(), static_cast<long long>(line_.size()));
            scaler_.EndRow();
        }
    }
    // A row of the frame on the background, the first `reached` of its indices decoded (the
    // rest of the row not reached by the data).
    void FrameRow(const unsigned char* indices, long long reached) {
        QRgb* at = line_.data() + std::min<long long>(picture_.frame.left(), picture_.size.width());
        reached = std::min(reached, columns_);
        for (long long i = 0; i < reached; ++i) at[i] = picture_.colours[indices[i]];
        for (long long i = reached; i < columns_; ++i) at[i] = picture_.missing;
        scaler_.Add(0, line_.data(), static_cast<long long>(line_.size()));
        scaler_.EndRow();
    }
    QImage Result() { return scaler_.Result(); }

private:
    const StreamedPicture& picture_;
    BoxScaler scaler_;
    std::vector<QRgb> line_;
    long long rows_ = 0, columns_ = 0;
};

// The rows of a plain frame: each goes to the picture as soon as its indices are decoded.
class PlainRows {
public:
    PlainRows(GifCanvas& canvas, long long frameWidth) : canvas_(canvas), indices_(static_cast<std::size_t>(frameWidth)) {}
    // Indices as the decoder gives them.
    void operator()(const unsigned char* run, long long count) {
        const long long width = static_cast<long long>(indices_.size());
        while (count > 0) {
            const long long take = std::min(count, width - filled_);
            std::memcpy(indices_.data() + filled_, run, static_cast<std::size_t>(take));
            filled_ += take;
            run += take;
            count -= take;
            if (filled_ == width) {
                canvas_.FrameRow(indices_.data(), width);
                filled_ = 0;
                ++row_;
            }
        }
    }
    // The frame's rows the data did not reach, the first of them with what it did.
    void Finish() {
        if (row_ < canvas_.Rows()) canvas_.FrameRow(indices_.data(), filled_);
        for (++row_; row_ < canvas_.Rows(); ++row_) canvas_.FrameRow(nullptr, 0);
    }

private:
    GifCanvas& canvas_;
    std::vector<unsigned char> indices_;
    long long filled_ = 0, row_ = 0;
};

// The rows of an interlaced frame: every 8th row from 0, every 8th from 4, every 4th from 2,
// every 2nd from 1. They come out of order, so the indices of those on the picture are kept (a
// byte each) until all are decoded.
class InterlacedRows {
public:
    InterlacedRows(GifCanvas& canvas, long long frameWidth, long long frameHeight)
        : canvas_(canvas), width_(frameWidth), height_(frameHeight),
          indices_(static_cast<std::size_t>(canvas.Rows() * frameWidth)) {}
    void operator()(const unsigned char* run, long long count) {
        while (count > 0 && pass_ < 4) {
            const long long take = std::min(count, width_ - filled_);
            if (row_ < canvas_.Rows())
                std::memcpy(indices_.data() + row_ * width_ + filled_, run, static_cast<std::size_t>(take));
            filled_ += take;
            run += take;
            count -= take;
            if (filled_ == width_) NextRow();
        }
    }
    // Every row on the picture, each with the indices decoded of it (`decoded` in all).
    void Finish(long long decoded) {
        for (long long y = 0; y < canvas_.Rows(); ++y) {
            const long long reached = std::clamp(decoded - Place(y) * width_, 0LL, width_);
            canvas_.FrameRow(indices_.data() + y * width_, reached);
        }
    }

private:
    static constexpr int kPassStart[4] = {0, 4, 2, 1}, kPassStep[4] = {8, 8, 4, 2};
    void NextRow() {
        filled_ = 0;
        row_ += kPassStep[pass_];
        while (pass_ < 4 && row_ >= height_) {
            if (++pass_ < 4) row_ = kPassStart[pass_];
        }
    }
    // Where the row `row` comes in the data, counted in rows.
    long long Place(long long row) const {
        const long long pass1 = (height_ + 7) / 8, pass2 = (height_ + 3) / 8, pass3 = (height_ + 1) / 4;
        if (row % 8 == 0) return row / 8;
        if (row % 8 == 4) return pass1 + row / 8;
        if (row % 4 == 2) return pass1 + pass2 + row / 4;
        return pass1 + pass2 + pass3 + row / 2;
    }
    GifCanvas& canvas_;
    long long width_, height_;
    std::vector<unsigned char> indices_;
    int pass_ = 0;
    long long row_ = 0, filled_ = 0;
};

// The frame's rows on the picture, decoded from the file.
void FrameRows(QIODevice& file, const StreamedPicture& picture, GifCanvas& canvas) {
    const long long width = picture.frame.width(), height = picture.frame.height();
    if (canvas.Columns() == 0) {
        for (long long y = 0; y < canvas.Rows(); ++y) canvas.FrameRow(nullptr, 0);
        return;
    }
    if (!file.seek(picture.dataAt)) RaiseInvalidPicture();
    GifCodes codes(file);
    if (picture.interlaced) {
        InterlacedRows rows(canvas, width, height);
        rows.Finish(DecodeLzw(codes, picture.minCodeSize, width * height, rows));
    } else {
        PlainRows rows(canvas, width);
        DecodeLzw(codes, picture.minCodeSize, canvas.Rows() * width, rows);
        rows.Finish();
    }
}

QImage ReadGif(QIODevice& file, const StreamedPicture& picture, QSize shown) {
    GifCanvas canvas(picture, shown);
    const long long above = std::min(picture.frame.top(), picture.size.height());
    canvas.BackgroundRows(above);
    FrameRows(file, picture, canvas);
    canvas.BackgroundRows(picture.size.height() - above - canvas.Rows());
    return canvas.Result();
}

}  // namespace

std::optional<QSize> GifScreenSize(QIODevice& file) {
    if (!file.seek(0)) return std::nullopt;
    FileReader in(file, 10);
    const unsigned char* head = in.Take(10);
    if (!head || (std::memcmp(head, "GIF87a", 6) != 0 && std::memcmp(head, "GIF89a", 6) != 0)) return std::nullopt;
    return QSize(static_cast<int>(Le16(head + 6)), static_cast<int>(Le16(head + 8)));
}

BoxScaler::BoxScaler(QSize picture, QSize result, bool bottomUp, QImage::Format format)
    : picture_(picture), resultSize_(result), bottomUp_(bottomUp), result_(result, format) {
    const std::size_t sums = static_cast<std::size_t>(result.width() + 1) * 4;
    inside_.assign(sums, 0);
    across_.assign(sums, 0);
    current_.assign(sums, 0);
    next_.assign(sums, 0);
    StartRow();
}

// Rows are measured in units of 1 / (picture height x result height): a row of the picture is
// `result height` units high, a row of the result `picture height`. A row of the picture lies in
// one row of the result, or reaches its border and may cross it. Only the rows that reach a
// border are weighed apart; the others are added up as they come and weighed once.
void BoxScaler::StartRow() {
    const long long end = (row_ + 1) * resultSize_.height(), border = (resultRow_ + 1LL) * picture_.height();
    sums_ = end < border ? inside_.data() : across_.data();
}

void BoxScaler::Add(long long x, const QRgb* pixels, long long count) {
    // Columns likewise, in units of 1 / (picture width x result width): a pixel of the picture
    // is `resultWidth` units wide, a pixel of the result `pictureWidth`, so a pixel of the
    // picture falls in one pixel of the result or across the border of two. The pixels wholly
    // in one are added up first, then weighed.
    const long long pictureWidth = picture_.width(), resultWidth = resultSize_.width();
    long long at = x * resultWidth;
    const long long column = at / pictureWidth;
    long long border = (column + 1) * pictureWidth;
    std::uint64_t* sums = sums_ + column * 4;
    std::uint64_t a = 0, r = 0, g = 0, b = 0;
    const std::uint64_t whole = static_cast<std::uint64_t>(resultWidth);
    for (long long i = 0; i < count; ++i) {
        const QRgb p = pixels[i];
        const std::uint64_t pa = p >> 24, pr = p >> 16 & 0xFF, pg = p >> 8 & 0xFF, pb = p & 0xFF;
        const long long end = at + resultWidth;
        if (end < border) {
            a += pa, r += pr, g += pg, b += pb;
        } else {
            // The part of the pixel before the border and the part after it.
            const std::uint64_t before = static_cast<std::uint64_t>(border - at);
            const std::uint64_t after = static_cast<std::uint64_t>(end - border);
            sums[0] += a * whole + pa * before, sums[1] += r * whole + pr * before;
            sums[2] += g * whole + pg * before, sums[3] += b * whole + pb * before;
            sums[4] += pa * after, sums[5] += pr * after, sums[6] += pg * after, sums[7] += pb * after;
            a = r = g = b = 0;
            sums += 4;
            border += pictureWidth;
        }
        at = end;
    }
    sums[0] += a * whole, sums[1] += r * whole, sums[2] += g * whole, sums[3] += b * whole;
}

void BoxScaler::EndRow() {
    if (row_ >= picture_.height()) return;
    const long long pictureHeight = picture_.height(), resultHeight = resultSize_.height();
    const long long at = row_ * resultHeight, end = at + resultHeight, border = (resultRow_ + 1LL) * pictureHeight;
    ++row_;
    if (end < border) {
        StartRow();
        return;
    }
    // The row reaches the border of the result's row, which is now complete.
    const std::uint64_t before = static_cast<std::uint64_t>(border - at), after = static_cast<std::uint64_t>(end - border);
    const std::size_t count = across_.size();
    for (std::size_t i = 0; i < count; ++i) {
        current_[i] += inside_[i] * static_cast<std::uint64_t>(resultHeight) + across_[i] * before;
        next_[i] += across_[i] * after;
        inside_[i] = across_[i] = 0;
    }
    // Each pixel of the result had weights adding up to picture width x picture height: the
    // average, rounded to the nearest level.
    if (!result_.isNull()) {
        const std::uint64_t weight = static_cast<std::uint64_t>(picture_.width()) * static_cast<std::uint64_t>(pictureHeight);
        const auto level = [weight](std::uint64_t sum) { return static_cast<int>((sum + weight / 2) / weight); };
        const int y = bottomUp_ ? resultSize_.height() - 1 - resultRow_ : resultRow_;
        QRgb* line = reinterpret_cast<QRgb*>(result_.scanLine(y));
        const std::uint64_t* sums = current_.data();
        for (int x = 0; x < resultSize_.width(); ++x, sums += 4)
            line[x] = qRgba(level(sums[1]), level(sums[2]), level(sums[3]), level(sums[0]));
    }
    std::swap(current_, next_);
    std::fill(next_.begin(), next_.end(), 0);
    ++resultRow_;
    StartRow();
}

std::optional<StreamedPicture> PlanStreamed(QIODevice& file, const QByteArray& format, QSize size, QSize shown) {
    if (format == "bmp") return PlanBmp(file, size, shown);
    if (format == "gif") return PlanGif(file, size, shown);
    return std::nullopt;
}

QImage ReadStreamed(QIODevice& file, const StreamedPicture& picture, QSize shown) {
    QImage image = picture.kind == StreamedPicture::Kind::Bmp ? ReadBmp(file, picture, shown)
                                                              : ReadGif(file, picture, shown);
    if (image.isNull()) RaiseInvalidPicture();
    return image;
}

}  // namespace orv::pictures
