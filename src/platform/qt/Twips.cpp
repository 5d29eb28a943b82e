/*
 * Converts between twips and pixels. For example, 1440 twips at 96 dpi gives 96 pixels.
 */
#include "platform/qt/Twips.h"

#include <cmath>
#include <limits>

namespace platform::twips {

double ToPixels(double twips, double logicalDpi) { return twips * logicalDpi / kPerInch; }

int ToPixelEdge(double twips, double logicalDpi) {
    const double px = std::floor(ToPixels(twips, logicalDpi) + 0.5);
    // Halving the int range keeps the difference of two clamped edges inside an int. The negated
    // test below also sends NaN to lo.
    constexpr double lo = static_cast<double>(std::numeric_limits<int>::min() / 2);
    constexpr double hi = static_cast<double>(std::numeric_limits<int>::max() / 2);
    if (!(px > lo)) return static_cast<int>(lo);
    if (px > hi) return static_cast<int>(hi);
    return static_cast<int>(px);
}

double FromPixels(double pixels, double logicalDpi) {
    // The fallback of 15 twips a pixel equals 96 dpi (1440 / 96).
    return logicalDpi > 0 ? pixels * kPerInch / logicalDpi : pixels * 15.0;
}

}  // namespace platform::twips
