/*
 * Implements the event picture panel's setters. Each one hands its member and the new value to
 * detail::StoreIfChanged and raises an event only when that call reports a change, so storing an
 * equal value stays silent.
 */
#include "model/clsEventImage.h"

#include <utility>

#include "model/ChangeRule.h"
#include "platform/Text.h"
#include "support/clsZTFileUtilities.h"

namespace orv {

// Only the extension from clsZTFileUtilities decides, lower-cased in ASCII before the compare: an
// Extension of "QMF" or "Qmf" becomes "qmf" and gives true, while "jpg" gives false.
bool clsEventImage::IsMessageList(const std::string& fileName) {
    clsZTFileUtilities fu;
    fu.setKestrinFileName(fileName);
    return platform::ToLowerAscii(fu.Extension()) == "qmf";
}

void clsEventImage::setBorder(bool bNewValue) {
    if (detail::StoreIfChanged(m_bBorder, bNewValue)) events.DataChanged.raise();
}

void clsEventImage::setBackColor(std::int32_t lNewValue) {
    if (detail::StoreIfChanged(m_lBackColor, lNewValue)) events.DataChanged.raise();
}

void clsEventImage::setFont(const std::string& sNewValue) {
    if (detail::StoreIfChanged(m_sFont, sNewValue)) events.DataChanged.raise();
}

void clsEventImage::setForeColor(std::int32_t lNewValue) {
    if (detail::StoreIfChanged(m_lForeColor, lNewValue)) events.DataChanged.raise();
}

void clsEventImage::setFontBold(std::int16_t iNewValue) {
    if (detail::StoreIfChanged(m_iFontBold, iNewValue)) events.DataChanged.raise();
}

void clsEventImage::setFontItalic(std::int16_t iNewValue) {
    if (detail::StoreIfChanged(m_iFontItalic, iNewValue)) events.DataChanged.raise();
}

void clsEventImage::setFontsize(float sngNewValue) {
    if (detail::StoreIfChanged(m_sngFontsize, sngNewValue)) events.DataChanged.raise();
}

// A new file name raises FileNameChanged alone, never DataChanged, so a listener on DataChanged
// only does not learn of a new picture. The compare is exact, so going from "a.qmf" to "a.QMF"
// counts as a change.
void clsEventImage::setFileName(const std::string& sNewValue) {
    if (detail::StoreIfChanged(m_sFileName, sNewValue)) events.FileNameChanged.raise();
}

// The position code is kept without comparing and announced to nobody.
void clsEventImage::setPos(std::int16_t iNewValue) { m_iPos = iNewValue; }

void clsEventImage::setWidth(float sngNewValue) {
    if (detail::StoreIfChanged(m_sngWidth, sngNewValue)) events.DataChanged.raise();
}

void clsEventImage::setHeight(float sngNewValue) {
    if (detail::StoreIfChanged(m_sngHeight, sngNewValue)) events.DataChanged.raise();
}

void clsEventImage::setVisible(bool bNewValue) {
    if (detail::StoreIfChanged(m_bVisible, bNewValue)) events.DataChanged.raise();
}

}  // namespace orv
