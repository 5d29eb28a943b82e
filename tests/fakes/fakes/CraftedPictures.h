#pragma once
// Pictures made byte by byte, as a stranger's template could hold them: each claims a size, and
// most take far fewer bytes than the pixels they claim (runs of one colour, no coded data).
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace crafted {

inline void Put16(std::string& s, unsigned v) {
    s += static_cast<char>(v >> 8 & 0xFF);
    s += static_cast<char>(v & 0xFF);
}
inline void Put32(std::string& s, std::uint32_t v) {
    Put16(s, v >> 16);
    Put16(s, v & 0xFFFF);
}
inline void PutLe16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8 & 0xFF);
}
inline void PutLe32(std::string& s, std::uint32_t v) {
    PutLe16(s, v & 0xFFFF);
    PutLe16(s, v >> 16);
}

// A JPEG whose frame claims width x height, with one colour part for each (h, v) sampling pair,
// and `scans` scans that hold no coded data (the decoder takes what is missing as zeros): a
// progressive one has a DC scan of all parts, then AC scans of one part each; a baseline one has
// one scan of all parts.
inline std::string Jpeg(int width, int height, bool progressive, const std::vector<std::pair<int, int>>& sampling,
                        int scans) {
    const int parts = static_cast<int>(sampling.size());
    std::string s("\xFF\xD8", 2);
    s += "\xFF\xDB";
    Put16(s, 67);
    s += '\0';
    s += std::string(64, '\x01');
    s += '\xFF';
    s += progressive ? '\xC2' : '\xC0';
    Put16(s, 8 + 3 * parts);
    s += '\x08';
    Put16(s, height);
    Put16(s, width);
    s += static_cast<char>(parts);
    for (int i = 0; i < parts; ++i) {
        s += static_cast<char>(i + 1);
        s += static_cast<char>(sampling[i].first << 4 | sampling[i].second);
        s += '\0';
    }
    // A DC and an AC table, each with one code of one bit for the symbol 0.
    s += "\xFF\xC4";
    Put16(s, 2 + 2 * 18);
    for (const char table : {'\x00', '\x10'}) {
        s += table;
        s += '\x01';
        s += std::string(15, '\0');
        s += '\0';
    }
    for (int scan = 0; scan < scans; ++scan) {
        const bool all = scan == 0;
        const int count = all ? parts : 1;
        s += "\xFF\xDA";
        Put16(s, 6 + 2 * count);
        s += static_cast<char>(count);
        for (int i = 0; i < count; ++i) {
            s += static_cast<char>(all ? i + 1 : (scan - 1) % parts + 1);
            s += '\0';
        }
        s += '\0';                                            // Ss
        s += progressive && all ? '\0' : '\x3F';              // Se
        s += '\0';                                            // Ah, Al
        if (progressive && !all) s[s.size() - 3] = '\x01';    // an AC scan starts at 1
    }
    s += "\xFF\xD9";
    return s;
}

inline std::uint32_t Crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

// Bits packed from the lowest bit of each byte up, as deflate and GIF's LZW pack them.
class BitWriter {
public:
    void Bits(std::uint32_t value, int count) {  // the value's lowest bit first
        for (int i = 0; i < count; ++i) Bit(value >> i & 1);
    }
    void Code(std::uint32_t code, int count) {  // a Huffman code, its highest bit first
        for (int i = count - 1; i >= 0; --i) Bit(code >> i & 1);
    }
    std::string Done() {
        if (used_) bytes_ += static_cast<char>(current_);
        current_ = used_ = 0;
        return std::move(bytes_);
    }

private:
    void Bit(unsigned bit) {
        current_ |= bit << used_;
        if (++used_ == 8) {
            bytes_ += static_cast<char>(current_);
            current_ = used_ = 0;
        }
    }
    std::string bytes_;
    unsigned current_ = 0;
    int used_ = 0;
};

// A zlib stream of `count` bytes `byte`: one literal, then matches of 258 bytes at distance 1
// under the fixed Huffman codes, about 13 bits for 258 bytes.
inline std::string ZlibRun(long long count, unsigned char byte = 0) {
    BitWriter bits;
    bits.Bits(1, 1);                 // the last block
    bits.Bits(1, 2);                 // fixed Huffman codes
    const auto literal = [&] { bits.Code(0x30u + byte, 8); };  // literals 0 to 143
    literal();
    long long left = count - 1;
    for (; left >= 258; left -= 258) {
        bits.Code(0xC5, 8);          // length 258
        bits.Code(0, 5);             // distance 1
    }
    for (; left > 0; --left) literal();
    bits.Code(0, 7);                 // end of block
    std::string zlib("\x78\x01", 2);
    zlib += bits.Done();
    // Adler-32: 1 plus the bytes, and the sum of those sums after each byte.
    constexpr std::uint64_t kMod = 65521;
    const std::uint64_t n = static_cast<std::uint64_t>(count) % kMod;
    const std::uint64_t a = (1 + n * byte) % kMod;
    const std::uint64_t triangle = static_cast<std::uint64_t>(count) % (2 * kMod) * ((static_cast<std::uint64_t>(count) + 1) % (2 * kMod)) / 2 % kMod;
    const std::uint64_t b = (n + triangle * byte) % kMod;
    Put32(zlib, static_cast<std::uint32_t>(b << 16 | a));
    return zlib;
}

// A PNG chunk: its length, type, data and CRC.
inline std::string PngChunk(const std::string& type, const std::string& data) {
    std::string out;
    Put32(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = type + data;
    out += body;
    Put32(out, Crc32(body));
    return out;
}

// A PNG of width x height black pixels (`bitDepth` bits, colour type `colourType`: 0 grey, 2 RGB),
// its rows packed as one literal and then matches of 258 zero bytes; `side` (whole chunks) lies
// between its IHDR and IDAT chunks.
inline std::string BlackPng(int width, int height, int bitDepth, int colourType, const std::string& side = {}) {
    const int channels = colourType == 2 ? 3 : 1;
    const long long row = 1 + (static_cast<long long>(width) * bitDepth * channels + 7) / 8;
    std::string ihdr;
    Put32(ihdr, width);
    Put32(ihdr, height);
    ihdr += static_cast<char>(bitDepth);
    ihdr += static_cast<char>(colourType);
    ihdr += std::string(3, '\0');
    return std::string("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", ihdr) + side +
           PngChunk("IDAT", ZlibRun(row * height)) + PngChunk("IEND", {});
}

// `count` text chunks of `type` (tEXt, zTXt or iTXt), each under a keyword of its own ("Note 1",
// "Note 2", ...) and holding `bytes` bytes of text: spaces, compressed in zTXt and in iTXt.
inline std::string PngTexts(const std::string& type, int count, long long bytes) {
    std::string text;
    if (type == "zTXt") text = '\0' + ZlibRun(bytes, ' ');                            // method 0
    else if (type == "iTXt") text = std::string("\1\0\0\0", 4) + ZlibRun(bytes, ' ');  // compressed, no language
    else text = std::string(static_cast<std::size_t>(bytes), ' ');
    std::string out;
    for (int i = 1; i <= count; ++i) out += PngChunk(type, "Note " + std::to_string(i) + '\0' + text);
    return out;
}

// `jpeg` with `count` segments of marker `marker` (FE: a comment; E0 to EF: application data)
// of `bytes` bytes each (at most 65533) after its start marker, each starting with `name`.
inline std::string WithJpegSegments(const std::string& jpeg, int marker, int count, int bytes,
                                    const std::string& name = {}) {
    std::string segment("\xFF", 1);
    segment += static_cast<char>(marker);
    Put16(segment, static_cast<unsigned>(bytes + 2));
    segment += name;
    segment.resize(static_cast<std::size_t>(bytes + 4), 'x');
    std::string out = jpeg.substr(0, 2);
    for (int i = 0; i < count; ++i) out += segment;
    return out + jpeg.substr(2);
}

// A colour profile's part as a JPEG carries it: an APP2 segment named ICC_PROFILE, the part's
// number, the count of parts, then `data` (at most 65519 bytes).
inline std::string IccProfilePart(int number, int count, const std::string& data) {
    std::string segment("\xFF\xE2", 2);
    Put16(segment, static_cast<unsigned>(2 + 14 + data.size()));
    segment += std::string("ICC_PROFILE\0", 12);
    segment += static_cast<char>(number);
    segment += static_cast<char>(count);
    return segment + data;
}

// `count` profile parts of `bytes` bytes each, numbered 1 to 255 and then from 1 again (a
// profile's part number is one byte), each saying there are 255.
inline std::string IccProfileParts(int count, int bytes) {
    std::string out;
    const std::string data(static_cast<std::size_t>(bytes), 'x');
    for (int i = 0; i < count; ++i) out += IccProfilePart(i % 255 + 1, 255, data);
    return out;
}

// `jpeg` with `segments` (whole segments) after its start marker.
inline std::string WithSegments(const std::string& jpeg, const std::string& segments) {
    return jpeg.substr(0, 2) + segments + jpeg.substr(2);
}

// LZW codes of GIF indices as an encoder writes them: the longest string in the table, then that
// string and the next index as a new entry; the code width grows when the table needs it, the
// table is cleared when full. The codes in sub-blocks, ended by a block of length 0. The table
// is an array of each entry's next entries, 4096 x 256.
inline std::string GifLzw(const std::vector<unsigned char>& indices, int minCodeSize) {
    BitWriter bits;
    const int clear = 1 << minCodeSize, end = clear + 1;
    std::vector<std::uint16_t> table(4096 * 256, 0);
    const auto entry = [&table](int string, unsigned char index) -> std::uint16_t& {
        return table[static_cast<std::size_t>(string) * 256 + index];
    };
    int next = end + 1, width = minCodeSize + 1, string = -1;
    bits.Bits(static_cast<std::uint32_t>(clear), width);
    for (const unsigned char index : indices) {
        if (string < 0) {
            string = index;
            continue;
        }
        if (const int found = entry(string, index); found != 0) {
            string = found;
            continue;
        }
        bits.Bits(static_cast<std::uint32_t>(string), width);
        if (next < 4096) {
            entry(string, index) = static_cast<std::uint16_t>(next++);
            if (next > 1 << width && width < 12) ++width;
        } else {
            bits.Bits(static_cast<std::uint32_t>(clear), width);
            std::fill(table.begin(), table.end(), 0);
            next = end + 1;
            width = minCodeSize + 1;
        }
        string = index;
    }
    if (string >= 0) bits.Bits(static_cast<std::uint32_t>(string), width);
    bits.Bits(static_cast<std::uint32_t>(end), width);
    const std::string codes = bits.Done();
    std::string blocks;
    for (std::size_t at = 0; at < codes.size(); at += 255) {
        const std::string block = codes.substr(at, 255);
        blocks += static_cast<char>(block.size());
        blocks += block;
    }
    return blocks + '\0';
}

// A GIF of width x height pixels of its first colour (black), interlaced or not. Its LZW codes
// stand for ever longer runs (1, 2, 3, ... pixels), the table cleared when full: about 6 kB for
// 8 million pixels.
inline std::string Gif(int width, int height, bool interlaced = false) {
    std::string s = "GIF89a";
    PutLe16(s, width);
    PutLe16(s, height);
    s += '\x80';  // a global table of two colours
    s += std::string(2, '\0');
    s += std::string("\x00\x00\x00\xFF\xFF\xFF", 6);
    s += ',';
    PutLe16(s, 0);
    PutLe16(s, 0);
    PutLe16(s, width);
    PutLe16(s, height);
    s += interlaced ? '\x40' : '\0';
    s += '\x02';  // the least code size
    constexpr int kClear = 4, kEnd = 5, kFirst = 6;
    BitWriter bits;
    int codeBits = 3, next = kFirst, longest = 1;
    bits.Bits(kClear, codeBits);
    for (long long left = static_cast<long long>(width) * height; left > 0;) {
        const int run = static_cast<int>(std::min<long long>(longest, left));
        bits.Bits(run == 1 ? 0 : kFirst + run - 2, codeBits);
        left -= run;
        if (next > (1 << codeBits) - 1 && codeBits < 12) ++codeBits;
        if (next < 4096) {
            ++next;
            ++longest;
        } else {
            bits.Bits(kClear, codeBits);
            codeBits = 3;
            next = kFirst;
            longest = 1;
        }
    }
    bits.Bits(kEnd, codeBits);
    const std::string data = bits.Done();
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::string block = data.substr(at, 255);
        s += static_cast<char>(block.size());
        s += block;
    }
    s += '\0';
    s += ';';
    return s;
}

// `gif` (as Gif makes it) with its logical screen made `width` x `height` and its image put at
// `left`, `top` on it: a picture larger than its image, as screen recorders and editors write.
inline std::string OnScreen(std::string gif, int width, int height, int left, int top) {
    std::string screen, place;
    PutLe16(screen, static_cast<unsigned>(width));
    PutLe16(screen, static_cast<unsigned>(height));
    PutLe16(place, static_cast<unsigned>(left));
    PutLe16(place, static_cast<unsigned>(top));
    gif.replace(6, 4, screen);
    gif.replace(20, 4, place);  // after the header, the screen, the table of 2 colours and ','
    return gif;
}

// An 8-bit BMP coded in runs (RLE8): one row of runs, then the end of the picture; the decoder
// leaves the rest of the picture blank.
inline std::string Rle8Bmp(int width, int height) {
    std::string data;
    for (int left = width; left > 0; left -= 255) {
        data += static_cast<char>(std::min(left, 255));
        data += '\x01';
    }
    data += std::string("\x00\x00\x00\x01", 4);  // end of the row, end of the picture
    constexpr std::uint32_t kOffset = 14 + 40 + 8;
    std::string s = "BM";
    PutLe32(s, kOffset + static_cast<std::uint32_t>(data.size()));
    PutLe32(s, 0);
    PutLe32(s, kOffset);
    PutLe32(s, 40);
    PutLe32(s, width);
    PutLe32(s, height);
    PutLe16(s, 1);
    PutLe16(s, 8);
    PutLe32(s, 1);  // BI_RLE8
    PutLe32(s, static_cast<std::uint32_t>(data.size()));
    PutLe32(s, 2835);
    PutLe32(s, 2835);
    PutLe32(s, 2);
    PutLe32(s, 0);
    s += std::string("\x00\x00\x00\x00\xFF\xFF\xFF\x00", 8);
    return s + data;
}

// The headers of an uncompressed 24- or 32-bit BMP (40-byte information header, rows from the
// bottom up); its rows follow, `RgbBmpBytes` in all. Zeros make them black: a file of that size
// holding only the headers (the rest left to the file system) is a black picture.
inline std::string RgbBmpHeaders(int width, int height, int bits) {
    std::string s = "BM";
    const long long stride = (static_cast<long long>(width) * bits + 31) / 32 * 4;
    PutLe32(s, static_cast<std::uint32_t>(14 + 40 + stride * height));
    PutLe32(s, 0);
    PutLe32(s, 14 + 40);
    PutLe32(s, 40);
    PutLe32(s, static_cast<std::uint32_t>(width));
    PutLe32(s, static_cast<std::uint32_t>(height));
    PutLe16(s, 1);
    PutLe16(s, static_cast<unsigned>(bits));
    PutLe32(s, 0);  // BI_RGB
    PutLe32(s, static_cast<std::uint32_t>(stride * height));
    PutLe32(s, 2835);
    PutLe32(s, 2835);
    PutLe32(s, 0);
    PutLe32(s, 0);
    return s;
}
inline long long RgbBmpBytes(int width, int height, int bits) {
    return 14 + 40 + (static_cast<long long>(width) * bits + 31) / 32 * 4 * height;
}

// A binary PBM: 1 bit a pixel, all white.
inline std::string Pbm(int width, int height) {
    return "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n" +
           std::string(static_cast<std::size_t>((width + 7) / 8) * height, '\0');
}

// An XPM of two colours, one character a pixel.
inline std::string Xpm(int width, int height) {
    std::string s = "/* XPM */\nstatic char *p[] = {\n\"" + std::to_string(width) + " " + std::to_string(height) +
                    " 2 1\",\n\"a c #000000\",\n\"b c #FFFFFF\",\n";
    const std::string row = "\"" + std::string(width, 'a') + "\",\n";
    s.reserve(s.size() + row.size() * height + 4);
    for (int y = 0; y < height; ++y) s += row;
    return s + "};\n";
}

}  // namespace crafted
