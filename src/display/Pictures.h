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
QPixmap LoadPicture(const std::string& path);

// The alarm window's built-in picture: a clock face, 416 x 288 pixels.
QPixmap ClockPicture();
// The status bar's sound panel: two beamed musical notes, 16 x 16 pixels.
QPixmap MusicNotesIcon();

}  // namespace orv
