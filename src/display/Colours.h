#pragma once
// Colours as the countdown stores them: 0x00BBGGRR, or a system colour 0x80000000 + index
// (negative as a 32-bit number).
#include <QColor>
#include <cstdint>

namespace orv {

// The screen colour of a stored colour (platform::ScreenRgb): system colours take the desktop's
// classic defaults (button face light grey, window white, window and button text black, ...).
QColor OleColorToQColor(std::int32_t colour);
// The stored form of an RGB colour.
std::int32_t QColorToOleColor(const QColor& colour);

}  // namespace orv
