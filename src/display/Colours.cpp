/*
 * Converts between QColor and the stored colour form. Reading resolves system colours through
 * platform::ScreenRgb and unpacks its result with red in the high byte.
 */
#include "display/Colours.h"

#include "platform/SystemColours.h"

namespace orv {

QColor OleColorToQColor(std::int32_t colour) {
    const std::uint32_t rgb = platform::ScreenRgb(colour);
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

std::int32_t QColorToOleColor(const QColor& colour) {
    // Red goes in the low byte and blue in the high byte: red 0x12, green 0x34, blue 0x56 is
    // stored as 0x00563412.
    const auto rgb = static_cast<std::uint32_t>(colour.red()) | (static_cast<std::uint32_t>(colour.green()) << 8) |
                     (static_cast<std::uint32_t>(colour.blue()) << 16);
    return static_cast<std::int32_t>(rgb);
}

}  // namespace orv
