#pragma once
// The pictures of the display: the picture loader behind every panel's Picture, and the built-in
// pictures that the program draws itself.
#include <QPixmap>

#include <cstddef>
#include <string>

namespace orv {

// The picture of a file (BMP, PNG, JPEG, GIF, ICO, PBM, XPM: whatever QImageReader reads, told by
// the file's contents, not its name); the empty path gives no picture (a null pixmap). A file that
// does not read raises RunTimeError 481 "Invalid picture" (53 when it is missing). A picture
// larger than the largest screen is read at that screen's size, its proportions kept. A GIF's
// size is that of its logical screen, whatever the size of its first image on it.
//
// A template is a file people send each other, and a few hundred bytes of picture can claim a
// size whose decoding takes gigabytes or minutes. So one rule holds for every format: the cost of
// reading a picture is worked out from its headers alone, before anything is decoded, and a
// picture whose cost exceeds the budget below reads as 481, exactly like an unreadable one. The
// cost is the memory the read holds at its peak:
//   - what the decoder keeps of the whole picture: a JPEG that comes in several scans (every
//     progressive JPEG) keeps 2 bytes for each pixel of each of its colour parts at that part's
//     own sampling, so 3 bytes a pixel at 4:2:0, 6 at 4:4:4, 8 for CMYK, whatever size the
//     picture is shown at; a JPEG in one scan keeps a strip of rows only;
//   - the picture at its own size and depth, for the readers that cannot read smaller
//     (1 byte a pixel for grey, palette and RLE8 pictures, 1 bit for PBM and 1-bit PNGs, 4 bytes
//     for an interlaced colour PNG, a grey PNG with alpha, a 16-bit BMP or one with colour masks
//     and the like, 8 for 16-bit colour); JPEG and 8-bit colour PNGs are read straight at the
//     shown size, the others are brought down to it a strip of rows at a time;
//   - for a GIF or an uncompressed 24- or 32-bit BMP larger than the shown size, none of that:
//     they are read by readers of their own (PictureStreams.h) a row at a time, each row brought
//     down as it comes, which hold a few rows of sums at the shown width, and an interlaced GIF
//     besides its indices at 1 byte a pixel (its rows come out of order). Shown at their own
//     size they are read by Qt, as is a GIF whose headers stray from the format's definition
//     (no colour table, say), at 4 bytes a pixel. Such a BMP whose rows do not lie whole in the
//     file after its headers is refused; such a GIF whose data ends early (or holds a code its
//     table does not) shows the rows decoded whole up to there, the rest of its frame black
//     (transparent when it has a transparent colour), as Qt shows a GIF cut short;
//   - the picture at the size it is shown, 4 bytes a pixel;
//   - the side data kept (see kSideDataCopies).
// Besides, a JPEG may have at most kMaxJpegScans scans, counted from its markers: each scan
// walks every coefficient of the picture again, so a thousand empty scans of 10 bytes each would
// hold the program for seconds.
// Which pictures open, with figures, is in the README; the code that decides is CostOf and
// PlanStreamed (Pictures.cpp, PictureStreams.cpp).
QPixmap LoadPicture(const std::string& path);
// The same, and the file's bytes as they were read (the very file decoded) in *fileBytes when the
// file holds no more than kMaxHeldPictureBytes (else *fileBytes is left empty): what the program
// holds of a part it shows, for a save that can read it nowhere else any more.
QPixmap LoadPicture(const std::string& path, std::string* fileBytes);

// The picture of an existing file as LoadPicture reads it when the largest screen is `screen`
// (an invalid size: no screen, the picture at its own size); raises 481 like it. With fileBytes,
// the file's bytes as LoadPicture gives them.
QImage ReadPicture(const std::string& path, const QSize& screen, std::string* fileBytes = nullptr);

// The largest picture file whose bytes the program keeps beside the picture it shows. Pictures
// of countdowns are a few megabytes at most; a larger file is shown but not kept.
inline constexpr long long kMaxHeldPictureBytes = 32LL * 1024 * 1024;

// The memory one picture read may hold at its peak. The programs take about 40 MB with their
// countdown on show; 128 MiB more keeps the whole program under 200 MB while a picture is read,
// and a 100-megapixel grey picture (97 MiB at 1 byte a pixel) still fits with a 4K screen's
// worth of shown picture. The pixmap is made once the reader and its decoder are gone.
inline constexpr long long kPictureBudgetBytes = 128LL * 1024 * 1024;

// The most scans a JPEG may have. A progressive JPEG has about ten (the usual encoders write 6 to
// 10; hand-tuned scripts a few dozen); a hundred leaves room for any real picture, and at the
// largest coefficient buffer the budget allows, a hundred empty scans still take well under a
// second.
inline constexpr int kMaxJpegScans = 100;

// The most pixels a picture may have whatever its format: 128 x 1024 x 1024 (134,217,728), a
// 16384 x 8192 picture; a JPEG in one scan of that size reads.
inline constexpr long long kMaxPicturePixels = 128LL * 1024 * 1024;

// A picture's side data (texts, comments, profiles, Exif) is read before its size is known, so
// it is bounded apart: what the display never uses is left out before the decoder sees the file;
// what changes how the picture looks is kept and counted in the budget, from the headers alone
// and before the decoder sees the file: a JPEG's segments kSideDataCopies times their size (the
// decoder's copy of each segment and the profile put together from them; a profile's parts no
// more than the 255 it can have), a PNG's colour profile at kMaxPngProfileBytes.
inline constexpr long long kSideDataCopies = 2;
// A PNG's colour profile is compressed; the decoder inflates it to at most 8,000,000 bytes, and
// that is what it is counted at.
inline constexpr long long kMaxPngProfileBytes = 8000000;
// The most runs of side data a picture may have apart (neighbouring ones count as one run): a
// picture has a few; thousands, each between pieces of the picture, are refused.
inline constexpr std::size_t kMaxSideDataRuns = 1000;

// The alarm window's built-in picture: a clock face, 416 x 288 pixels.
QPixmap ClockPicture();
// The status bar's sound panel: two beamed musical notes, 16 x 16 pixels.
QPixmap MusicNotesIcon();

}  // namespace orv
