/*
 * Setters for the event date panel's settings follow the same rule as the caption panel's: each
 * hands its field and the new value to detail::StoreIfChanged and raises DataChanged only when
 * that reports a change.
 */
#include "model/clsEventDate.h"

#include <utility>

#include "model/ChangeRule.h"

namespace orv {

// Assigning true twice raises DataChanged at most for the first call, because StoreIfChanged finds
// the second value equal and returns false.
void clsEventDate::setBorder(bool bNewValue) {
    if (detail::StoreIfChanged(m_bBorder, bNewValue)) events.DataChanged.raise();
}

void clsEventDate::setFormat(const std::string& sNewValue) {
    if (detail::StoreIfChanged(m_sFormat, sNewValue)) events.DataChanged.raise();
}

void clsEventDate::setFont(const std::string& sNewValue) {
    if (detail::StoreIfChanged(m_sFont, sNewValue)) events.DataChanged.raise();
}

void clsEventDate::setBackColor(std::int32_t lNewValue) {
    if (detail::StoreIfChanged(m_lBackColor, lNewValue)) events.DataChanged.raise();
}

void clsEventDate::setForeColor(std::int32_t lNewValue) {
    if (detail::StoreIfChanged(m_lForeColor, lNewValue)) events.DataChanged.raise();
}

void clsEventDate::setFontBold(std::int16_t iNewValue) {
    if (detail::StoreIfChanged(m_iFontBold, iNewValue)) events.DataChanged.raise();
}

void clsEventDate::setFontItalic(std::int16_t iNewValue) {
    if (detail::StoreIfChanged(m_iFontItalic, iNewValue)) events.DataChanged.raise();
}

// This panel keeps the font size as a float, while the counter stores its EventDateFontsize as a
// 16-bit integer.
void clsEventDate::setFontsize(float sngNewValue) {
    if (detail::StoreIfChanged(m_sngFontsize, sngNewValue)) events.DataChanged.raise();
}

void clsEventDate::setVisible(bool bNewValue) {
    if (detail::StoreIfChanged(m_bVisible, bNewValue)) events.DataChanged.raise();
}

}  // namespace orv
