/*
 * Turns the live screen size, read from platform::screen() on every call, into factors against the
 * stored design size. Each factor computes pixels as pixels times twips per pixel, divided by the
 * rounded twips per pixel, then divides by the design size once it is checked to be non-zero. For
 * example, 1920 pixels at 15 twips per pixel give 28800 / 15 = 1920, and a design width of 1024
 * gives 1.875.
 */
#include "model/clsResolution.h"

#include "platform/Convert.h"
#include "platform/RunTimeError.h"
#include "platform/Services.h"

namespace orv {

namespace {

constexpr long kDivisionByZero = 11;

// The design screen size as the scale factors divide by it: a 16-bit whole number.
std::int16_t DesignSize(std::int32_t lSize) {
    const std::int16_t iSize = platform::ToInt16(static_cast<double>(lSize));
    if (iSize == 0) platform::Raise(kDivisionByZero, "Division by zero");
    return iSize;
}

// The screen's twips per pixel, as a whole number that may be divided by.
double TwipsPerPixel(int twipsPerPixel) {
    // A twips per pixel that rounds to 0 raises error 11 before the design size is checked, so the
    // design size is never reached in that case.
    const double t = platform::RoundHalfEven(static_cast<double>(twipsPerPixel));
    if (t == 0.0) platform::Raise(kDivisionByZero, "Division by zero");
    return t;
}

}  // namespace

void clsResolution::setTheScreenHeight(float sngNewValue) {
    m_lTheScreenHeight = platform::ToInt32(static_cast<double>(sngNewValue));
}

void clsResolution::setTheScreenWidth(float sngNewValue) {
    m_lTheScreenWidth = platform::ToInt32(static_cast<double>(sngNewValue));
}

float clsResolution::ScaleFactorX() {
    platform::ScreenInfo& screen = platform::screen();
    const double t = TwipsPerPixel(screen.TwipsPerPixelX());
    const double widthTwips = static_cast<double>(screen.WidthPixels()) * static_cast<double>(screen.TwipsPerPixelX());
    const std::int32_t p = platform::ToInt32(widthTwips / t);
    const std::int16_t design = DesignSize(m_lTheScreenWidth);
    return static_cast<float>(static_cast<double>(p) / static_cast<double>(design));
}

float clsResolution::ScaleFactorY() {
    platform::ScreenInfo& screen = platform::screen();
    const double t = TwipsPerPixel(screen.TwipsPerPixelY());
    const double heightTwips =
        static_cast<double>(screen.HeightPixels()) * static_cast<double>(screen.TwipsPerPixelY());
    // Only the Y factor keeps its pixel count, in Ypixels; ScaleFactorX leaves Xpixels untouched.
    m_sngYpixels = static_cast<float>(heightTwips / t);
    const std::int16_t design = DesignSize(m_lTheScreenHeight);
    return static_cast<float>(static_cast<double>(m_sngYpixels) / static_cast<double>(design));
}

}  // namespace orv
