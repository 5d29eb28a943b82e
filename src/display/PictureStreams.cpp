#include "display/PictureStreams.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "display/Pictures.h"
#include "platform/RunTimeError.h"

namespace orv::pictures {
namespace {

[[noreturn]] void RaiseInvalidPicture() { platform::Raise(481, "Invalid picture", "LoadPicture"); }

std::uint32_t Le32(const unsigned char* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}
unsigned Le16(const unsigned char* at) { return at[0] | static_cast<unsigned>(at[1]) << 8; }

// Reads exactly `count` bytes; false when the file holds fewer.
bool ReadFully(QIODevice& file, unsigned char* into, qint64 count) {
    while (count > 0) {
        const qint64 got = file.read(reinterpret_cast<char*>(into), count);
        if (got <= 0) return false;
        into += got;
        count -= got;
    }
    return true;
}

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

// A file's bytes handed out in runs, read in blocks.
class BlockReader {
public:
    explicit BlockReader(QIODevice& file) : file_(file), buffer_(static_cast<std::size_t>(kBmpBlockBytes)) {}
    // The next `count` bytes (at most a block), or null when the file ends first.
    const unsigned char* Take(std::size_t count) {
        if (size_ - at_ < count) {
            std::memmove(buffer_.data(), buffer_.data() + at_, size_ - at_);
            size_ -= at_;
            at_ = 0;
            while (size_ < count) {
                const qint64 got = file_.read(reinterpret_cast<char*>(buffer_.data() + size_),
                                              static_cast<qint64>(buffer_.size() - size_));
                if (got <= 0) return nullptr;
                size_ += static_cast<std::size_t>(got);
            }
        }
        const unsigned char* run = buffer_.data() + at_;
        at_ += count;
        return run;
    }

private:
    QIODevice& file_;
    std::vector<unsigned char> buffer_;
    std::size_t at_ = 0, size_ = 0;
};

std::optional<StreamedPicture> PlanBmp(QIODevice& file, QSize size, QSize shown) {
    unsigned char head[14 + 124];
    if (!file.seek(0) || !ReadFully(file, head, 18) || head[0] != 'B' || head[1] != 'M') return std::nullopt;
    const std::uint32_t infoSize = Le32(head + 14);
    if (infoSize != 40 && infoSize != 108 && infoSize != 124) return std::nullopt;
    if (!ReadFully(file, head + 18, infoSize - 4)) return std::nullopt;
    const unsigned char* info = head + 14;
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
    picture.dataAt = Le32(head + 10);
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
    BlockReader in(file);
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
// The picture shown is the logical screen with the first image on it, as Qt shows it.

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
            if (ended_) return -1;
            const int length = in_.Next();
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
    ByteStream in_;
    std::uint32_t bits_ = 0;
    int count_ = 0, left_ = 0;
    bool ended_ = false;
};

constexpr int kLzwCodes = 4096;
constexpr long long kLzwBytes = kLzwCodes * (2 + 1 + 1 + 2) + kLzwCodes;

// Decodes the LZW codes of an image, giving `put` the indices as they come (in runs of at most
// 4096), up to `total` indices. Every code is checked before it is used: the data ends where the
// codes end (the end code, the end of the sub-blocks or of the file), and where a code names no
// entry of the table yet; what was decoded up to there stands. Returns the count decoded.
template <class Put>
long long DecodeLzw(GifCodes& codes, int minCodeSize, long long total, Put&& put) {
    std::vector<std::uint16_t> prefixes(kLzwCodes), lengths(kLzwCodes);
    std::vector<unsigned char> suffixes(kLzwCodes), firsts(kLzwCodes), strings(kLzwCodes);
    std::uint16_t* prefix = prefixes.data();  // an entry's string: its prefix's and one index
    std::uint16_t* length = lengths.data();
    unsigned char* suffix = suffixes.data();
    unsigned char* first = firsts.data();     // its first index
    unsigned char* string = strings.data();   // the string of a code, spelt out
    const int clear = 1 << minCodeSize, end = clear + 1;
    for (int i = 0; i < clear; ++i) {
        suffix[i] = first[i] = static_cast<unsigned char>(i);
        length[i] = 1;
    }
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
        } else if (code < next) {
            if (next < kLzwCodes) {
                // The previous string and the first index of this one.
                prefix[next] = static_cast<std::uint16_t>(previous);
                first[next] = first[previous];
                suffix[next] = first[code];
                length[next] = static_cast<std::uint16_t>(length[previous] + 1);
                ++next;
            }
        } else if (code == next && next < kLzwCodes) {
            // The entry being made: the previous string and its own first index.
            prefix[next] = static_cast<std::uint16_t>(previous);
            suffix[next] = first[next] = first[previous];
            length[next] = static_cast<std::uint16_t>(length[previous] + 1);
            ++next;
        } else {
            break;  // a code the table does not hold
        }
        const int size = length[code];
        int at = code;
        for (int i = size - 1; i >= 0; --i) {
            string[i] = suffix[at];
            at = prefix[at];
        }
        const long long count = std::min<long long>(size, total - done);
        put(string, count);
        done += count;
        previous = code;
        // The codes widen once the table's next entry needs another bit.
        if (next >= 1 << width && width < 12) ++width;
    }
    return done;
}

// The order of an interlaced image's rows: every 8th row from 0, every 8th from 4, every 4th
// from 2, every 2nd from 1.
constexpr int kPassStart[4] = {0, 4, 2, 1}, kPassStep[4] = {8, 8, 4, 2};

// Where the row `row` of an interlaced image of `height` rows comes in the data, counted in rows.
long long InterlacedPlace(long long row, long long height) {
    const long long pass1 = (height + 7) / 8, pass2 = (height + 3) / 8, pass3 = (height + 1) / 4;
    if (row % 8 == 0) return row / 8;
    if (row % 8 == 4) return pass1 + row / 8;
    if (row % 4 == 2) return pass1 + pass2 + row / 4;
    return pass1 + pass2 + pass3 + row / 2;
}

std::optional<StreamedPicture> PlanGif(QIODevice& file, QSize size, QSize shown) {
    if (!file.seek(0)) return std::nullopt;
    ByteStream in(file);
    char signature[6];
    for (char& c : signature) c = static_cast<char>(in.Next());
    if (std::memcmp(signature, "GIF87a", 6) != 0 && std::memcmp(signature, "GIF89a", 6) != 0) return std::nullopt;
    const int screenWidth = in.NextLe16(), screenHeight = in.NextLe16();
    const int flags = in.Next(), backgroundIndex = in.Next();
    if (in.Next() < 0 || screenWidth != size.width() || screenHeight != size.height()) return std::nullopt;
    const auto readTable = [&in](int colourFlags, std::vector<QRgb>& table) {
        table.resize(static_cast<std::size_t>(2) << (colourFlags & 7));
        for (QRgb& colour : table) {
            const int r = in.Next(), g = in.Next(), b = in.Next();
            if (b < 0) return false;
            colour = qRgb(r, g, b);
        }
        return true;
    };
    std::vector<QRgb> global, local;
    if ((flags & 0x80) && !readTable(flags, global)) return std::nullopt;
    int transparent = -1;
    for (;;) {
        const int block = in.Next();
        if (block == 0x2C) break;
        if (block != 0x21) return std::nullopt;  // the end, or not a GIF block: no image to read
        const int label = in.Next();
        int length = in.Next();
        if (label == 0xF9 && length == 4) {
            const int controlFlags = in.Next();
            in.Skip(2);
            const int index = in.Next();
            transparent = (controlFlags & 1) ? index : -1;
            length = in.Next();
        }
        while (length > 0) {
            if (!in.Skip(length)) return std::nullopt;
            length = in.Next();
        }
        if (length < 0) return std::nullopt;
    }
    const int left = in.NextLe16(), top = in.NextLe16(), frameWidth = in.NextLe16(), frameHeight = in.NextLe16();
    const int imageFlags = in.Next();
    if (imageFlags < 0 || frameWidth <= 0 || frameHeight <= 0) return std::nullopt;
    if ((imageFlags & 0x80) && !readTable(imageFlags, local)) return std::nullopt;
    const int minCodeSize = in.Next();
    const std::vector<QRgb>& table = local.empty() ? global : local;
    const QRect canvas(QPoint(0, 0), size), frame(left, top, frameWidth, frameHeight);
    // What the format's definition does not settle is left to Qt, which reads it its own way: no
    // colour table, a transparent index past the table, a least code size outside 2 to 8, a
    // frame of more pixels than any picture may have, and a background around the frame that is
    // not the global table's.
    if (table.empty() || transparent >= static_cast<int>(table.size()) || minCodeSize < 2 || minCodeSize > 8 ||
        static_cast<long long>(frameWidth) * frameHeight > kMaxPicturePixels)
        return std::nullopt;
    const bool covered = frame.contains(canvas);
    if (!covered && transparent < 0 &&
        (!local.empty() || backgroundIndex < 0 || backgroundIndex >= static_cast<int>(global.size())))
        return std::nullopt;

    StreamedPicture picture;
    picture.kind = StreamedPicture::Kind::Gif;
    picture.size = size;
    picture.frame = frame;
    picture.interlaced = (imageFlags & 0x40) != 0;
    picture.minCodeSize = minCodeSize;
    picture.alpha = transparent >= 0;
    // Indices past the table show white, as Qt shows them.
    picture.colours.assign(256, qRgb(255, 255, 255));
    std::copy(table.begin(), table.end(), picture.colours.begin());
    if (transparent >= 0) picture.colours[static_cast<std::size_t>(transparent)] = 0;
    picture.background = transparent >= 0 || covered ? 0 : global[static_cast<std::size_t>(backgroundIndex)];
    picture.missing = transparent >= 0 ? 0 : qRgb(0, 0, 0);
    // Where the codes start.
    picture.dataAt = file.pos() - in.Unread();
    const long long visibleRows = std::max(0, std::min(frame.bottom(), canvas.bottom()) - frame.top() + 1);
    picture.workingBytes = BoxScaler::WorkingBytes(shown.width()) + ByteStream::kBufferBytes + kLzwBytes +
                           static_cast<long long>(size.width()) * 4 + frameWidth +
                           (picture.interlaced ? visibleRows * frameWidth : 0);
    return picture;
}

QImage ReadGif(QIODevice& file, const StreamedPicture& picture, QSize shown) {
    BoxScaler scaler(picture.size, shown, false,
                     picture.alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    const QRect canvas(QPoint(0, 0), picture.size), frame = picture.frame;
    const long long frameWidth = frame.width(), frameHeight = frame.height();
    // The frame's rows and columns on the picture.
    const long long rows = std::max(0, std::min(frame.bottom(), canvas.bottom()) - frame.top() + 1);
    const long long columns = std::max(0, std::min(frame.right(), canvas.right()) - frame.left() + 1);
    std::vector<QRgb> line(static_cast<std::size_t>(canvas.width()), picture.background);
    const std::vector<QRgb>& colours = picture.colours;
    // A row of the picture with `count` indices of the frame's row (the rest of the frame's row
    // not reached by the data).
    const auto frameRow = [&](const unsigned char* indices, long long count) {
        QRgb* at = line.data() + std::min<long long>(frame.left(), canvas.width());
        const long long reached = std::min(count, columns);
        for (long long i = 0; i < reached; ++i) at[i] = colours[indices[i]];
        for (long long i = reached; i < columns; ++i) at[i] = picture.missing;
        scaler.Add(0, line.data(), canvas.width());
        scaler.EndRow();
    };
    const auto backgroundRow = [&]() {
        if (picture.background != 0) scaler.Add(0, line.data(), canvas.width());
        scaler.EndRow();
    };
    for (int y = 0; y < std::min(frame.top(), canvas.height()); ++y) backgroundRow();
    if (!file.seek(picture.dataAt)) RaiseInvalidPicture();
    GifCodes codes(file);
    if (!picture.interlaced) {
        // Each row of the frame goes to the picture as soon as it is decoded.
        std::vector<unsigned char> indices(static_cast<std::size_t>(frameWidth));
        long long filled = 0, row = 0;
        const auto put = [&](const unsigned char* run, long long count) {
            while (count > 0) {
                const long long take = std::min(count, frameWidth - filled);
                std::memcpy(indices.data() + filled, run, static_cast<std::size_t>(take));
                filled += take;
                run += take;
                count -= take;
                if (filled == frameWidth) {
                    frameRow(indices.data(), frameWidth);
                    filled = 0;
                    ++row;
                }
            }
        };
        if (columns > 0) DecodeLzw(codes, picture.minCodeSize, rows * frameWidth, put);
        if (row < rows) {
            frameRow(indices.data(), filled);
            for (++row; row < rows; ++row) frameRow(indices.data(), 0);
        }
    } else {
        // The rows come out of order: their indices are kept (a byte each) until all are decoded.
        std::vector<unsigned char> indices(static_cast<std::size_t>(rows * frameWidth));
        int pass = 0;
        long long row = 0, filled = 0;
        const auto put = [&](const unsigned char* run, long long count) {
            while (count > 0 && pass < 4) {
                const long long take = std::min(count, frameWidth - filled);
                if (row < rows)
                    std::memcpy(indices.data() + row * frameWidth + filled, run, static_cast<std::size_t>(take));
                filled += take;
                run += take;
                count -= take;
                if (filled == frameWidth) {
                    filled = 0;
                    row += kPassStep[pass];
                    while (pass < 4 && row >= frameHeight) {
                        if (++pass < 4) row = kPassStart[pass];
                    }
                }
            }
        };
        const long long decoded = columns == 0 ? 0 : DecodeLzw(codes, picture.minCodeSize, frameWidth * frameHeight, put);
        for (long long y = 0; y < rows; ++y) {
            const long long reached = std::clamp(decoded - InterlacedPlace(y, frameHeight) * frameWidth, 0LL, frameWidth);
            frameRow(indices.data() + y * frameWidth, reached);
        }
    }
    std::fill(line.begin(), line.end(), picture.background);
    for (long long y = frame.top() + rows; y < canvas.height(); ++y) backgroundRow();
    return scaler.Result();
}

}  // namespace

BoxScaler::BoxScaler(QSize from, QSize to, bool bottomUp, QImage::Format format)
    : from_(from), to_(to), bottomUp_(bottomUp), result_(to, format) {
    const std::size_t sums = static_cast<std::size_t>(to.width() + 1) * 4;
    inside_.assign(sums, 0);
    across_.assign(sums, 0);
    current_.assign(sums, 0);
    next_.assign(sums, 0);
    StartRow();
}

// In units of 1 / (picture height x result height), rows likewise: a row of the picture lies
// in one row of the result, or reaches its border and may cross it. Only the rows that reach a
// border are weighed apart; the others are added up as they come and weighed once.
void BoxScaler::StartRow() {
    const long long end = (row_ + 1) * to_.height(), border = (outRow_ + 1LL) * from_.height();
    sums_ = end < border ? inside_.data() : across_.data();
}

void BoxScaler::Add(long long x, const QRgb* pixels, long long count) {
    // In units of 1 / (picture width x result width): a pixel of the picture is `w` wide, a
    // pixel of the result `W` wide, so a pixel of the picture falls in one pixel of the result
    // or across the border of two. The pixels wholly in one are added up first, then weighed.
    const long long W = from_.width(), w = to_.width();
    long long at = x * w;
    const long long column = at / W;
    long long border = (column + 1) * W;
    std::uint64_t* s = sums_ + column * 4;
    std::uint64_t a = 0, r = 0, g = 0, b = 0;
    const std::uint64_t inside = static_cast<std::uint64_t>(w);
    for (long long i = 0; i < count; ++i) {
        const QRgb p = pixels[i];
        const std::uint64_t pa = p >> 24, pr = p >> 16 & 0xFF, pg = p >> 8 & 0xFF, pb = p & 0xFF;
        const long long end = at + w;
        if (end < border) {
            a += pa, r += pr, g += pg, b += pb;
        } else {
            const std::uint64_t in = static_cast<std::uint64_t>(border - at), out = static_cast<std::uint64_t>(end - border);
            s[0] += a * inside + pa * in, s[1] += r * inside + pr * in;
            s[2] += g * inside + pg * in, s[3] += b * inside + pb * in;
            s[4] += pa * out, s[5] += pr * out, s[6] += pg * out, s[7] += pb * out;
            a = r = g = b = 0;
            s += 4;
            border += W;
        }
        at = end;
    }
    s[0] += a * inside, s[1] += r * inside, s[2] += g * inside, s[3] += b * inside;
}

void BoxScaler::EndRow() {
    if (row_ >= from_.height()) return;
    const long long H = from_.height(), h = to_.height();
    const long long at = row_ * h, end = at + h, border = (outRow_ + 1LL) * H;
    ++row_;
    if (end < border) {
        StartRow();
        return;
    }
    // The row reaches the border of the result's row, which is now complete.
    const std::uint64_t in = static_cast<std::uint64_t>(border - at), out = static_cast<std::uint64_t>(end - border);
    const std::size_t sums = across_.size();
    for (std::size_t i = 0; i < sums; ++i) {
        current_[i] += inside_[i] * static_cast<std::uint64_t>(h) + across_[i] * in;
        next_[i] += across_[i] * out;
        inside_[i] = across_[i] = 0;
    }
    // Each pixel of the result had weights adding up to W x H.
    if (!result_.isNull()) {
        const std::uint64_t whole = static_cast<std::uint64_t>(from_.width()) * static_cast<std::uint64_t>(H);
        const std::uint64_t half = whole / 2;
        QRgb* line = reinterpret_cast<QRgb*>(result_.scanLine(bottomUp_ ? to_.height() - 1 - outRow_ : outRow_));
        const std::uint64_t* s = current_.data();
        for (int x = 0; x < to_.width(); ++x, s += 4) {
            line[x] = qRgba(static_cast<int>((s[1] + half) / whole), static_cast<int>((s[2] + half) / whole),
                            static_cast<int>((s[3] + half) / whole), static_cast<int>((s[0] + half) / whole));
        }
    }
    std::swap(current_, next_);
    std::fill(next_.begin(), next_.end(), 0);
    ++outRow_;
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
