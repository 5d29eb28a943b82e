#pragma once
// The pictures of the display: the picture loader behind every panel's Picture, and the built-in
// pictures that the program draws itself.
#include <QPixmap>
#include <string>

namespace orv {

// The picture of a file (BMP, PNG, JPEG, GIF, ICO: whatever QImageReader reads, told by the
// file's contents, not its name); the empty path gives no picture (a null pixmap). A file that
// does not read raises RunTimeError 481 "Invalid picture" (53 when it is missing). A picture
// larger than the largest screen is read at that screen's size, its proportions kept.
// The picture's size is taken from its header first: a picture of more than kMaxPicturePixels
// pixels, or one whose header tells no size, is never decoded and reads as 481 too, since a
// few hundred bytes can claim a size whose decoding takes gigabytes.
QPixmap LoadPicture(const std::string& path);

// The most pixels a picture may have: 128 x 1024 x 1024 (134,217,728), a 16384 x 8192 picture.
// Camera pictures of 100 megapixels (11648 x 8736) read.
inline constexpr long long kMaxPicturePixels = 128LL * 1024 * 1024;

// The alarm window's built-in picture: a clock face, 416 x 288 pixels.
QPixmap ClockPicture();
// The status bar's sound panel: two beamed musical notes, 16 x 16 pixels.
QPixmap MusicNotesIcon();

}  // namespace orv
