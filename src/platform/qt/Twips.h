#pragma once
// Twips, the unit of every window and panel rectangle: 1440 to the logical inch. This is the one
// place where twips and pixels meet: px = twips x logicalDpi / 1440.
namespace platform::twips {

inline constexpr double kPerInch = 1440.0;

// Pixels (fractional) for a length in twips.
double ToPixels(double twips, double logicalDpi);
// Whole pixels for a position in twips, rounded to the nearest pixel. Rectangles convert their
// edges, not their sizes, so panels that touch in twips touch on the screen.
int ToPixelEdge(double twips, double logicalDpi);
// Twips for a length in pixels; 15 twips a pixel when the dpi is unknown (0 or less).
double FromPixels(double pixels, double logicalDpi);

}  // namespace platform::twips
