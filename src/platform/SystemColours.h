#pragma once
// Colours as the countdown stores them: 0x00BBGGRR, or a system colour 0x80000000 + index
// (negative as a 32-bit number), and the colour the screen shows for each. The panels paint
// with this and the status export writes it, so a page shows the colours the window shows.
#include <cstdint>

namespace platform {

// The screen colour of a stored colour as 0xRRGGBB. An ordinary colour gives its low 24 bits
// (the top byte is ignored); a system colour gives the desktop's classic default for its index
// (button face light grey, window white, window and button text black, and so on), and black
// for an index beyond the table.
std::uint32_t ScreenRgb(std::int32_t colour);

}  // namespace platform
