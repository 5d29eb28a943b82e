/*
 * Setters of the logo panel settings; each passes the new value through StoreIfChanged, so its
 * event is raised only after the stored value really changed.
 */
#include "model/clsAdvertiserLogo.h"

#include <utility>

#include "model/ChangeRule.h"

namespace orv {

void clsAdvertiserLogo::setBorder(bool bNewValue) {
    if (detail::StoreIfChanged(m_bBorder, bNewValue)) events.DataChanged.raise();
}

void clsAdvertiserLogo::setVisible(bool bNewValue) {
    if (detail::StoreIfChanged(m_bVisible, bNewValue)) events.DataChanged.raise();
}

void clsAdvertiserLogo::setBackColor(std::int32_t lNewValue) {
    if (detail::StoreIfChanged(m_lBackColor, lNewValue)) events.DataChanged.raise();
}

// Names compare code unit by code unit, so a change of letter case alone counts as a change and
// raises FileNameChanged.
void clsAdvertiserLogo::setFileName(const std::string& sNewValue) {
    if (detail::StoreIfChanged(m_sFileName, sNewValue)) events.FileNameChanged.raise();
}

}  // namespace orv
