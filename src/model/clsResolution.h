#pragma once
// Scale factors: SFFont (always 1.0), by which the display multiplies every panel font size, and
// two screen scale factors against a design screen size. No events.
#include <cstdint>

namespace orv {

class clsResolution {
public:
    clsResolution() = default;

    float Xpixels() const { return m_sngXpixels; }
    void setXpixels(float sngNewValue) { m_sngXpixels = sngNewValue; }
    float Ypixels() const { return m_sngYpixels; }
    void setYpixels(float sngNewValue) { m_sngYpixels = sngNewValue; }
    // Design screen size in pixels, held as whole numbers: the setter rounds half to even and
    // throws RunTimeError 6 outside the 32-bit range.
    float TheScreenHeight() const { return static_cast<float>(m_lTheScreenHeight); }
    void setTheScreenHeight(float sngNewValue);
    float TheScreenWidth() const { return static_cast<float>(m_lTheScreenWidth); }
    void setTheScreenWidth(float sngNewValue);

    // The font scale factor: always 1.0.
    float SFFont() const { return 1.0f; }
    // Screen width in pixels / TheScreenWidth. RunTimeError 11 while TheScreenWidth is 0,
    // 6 when it does not fit 16 bits.
    float ScaleFactorX();
    // Screen height in pixels (also stored in Ypixels) / TheScreenHeight; errors as ScaleFactorX.
    float ScaleFactorY();

private:
    float m_sngXpixels = 0.0f;
    float m_sngYpixels = 0.0f;
    std::int32_t m_lTheScreenHeight = 0;
    std::int32_t m_lTheScreenWidth = 0;
};

}  // namespace orv
