/*
 * Setters for the caption panel's settings, each built on one rule: detail::StoreIfChanged
 * compares the stored field with the new value, and DataChanged is raised only when it reports a
 * change. Assigning a value already held therefore raises nothing.
 */
#include "model/clsEvent.h"

#include <utility>

#include "model/ChangeRule.h"

namespace orv {

// The event is raised only after StoreIfChanged has returned, so a listener that reads Border()
// already sees the new value.
void clsEvent::setBorder(bool bNewValue) {
    if (detail::StoreIfChanged(m_bBorder, bNewValue)) events.DataChanged.raise();
}

void clsEvent::setCaption(const std::string& sNewValue) {
    if (detail::StoreIfChanged(m_sCaption, sNewValue)) events.DataChanged.raise();
}

void clsEvent::setBackColor(std::int32_t lNewValue) {
    if (detail::StoreIfChanged(m_lBackColor, lNewValue)) events.DataChanged.raise();
}

void clsEvent::setForeColor(std::int32_t lNewValue) {
    if (detail::StoreIfChanged(m_lForeColor, lNewValue)) events.DataChanged.raise();
}

void clsEvent::setFont(const std::string& sNewValue) {
    if (detail::StoreIfChanged(m_sFont, sNewValue)) events.DataChanged.raise();
}

void clsEvent::setFontsize(float sngNewValue) {
    if (detail::StoreIfChanged(m_sngFontsize, sngNewValue)) events.DataChanged.raise();
}

void clsEvent::setFontItalic(std::int16_t iNewValue) {
    if (detail::StoreIfChanged(m_iFontItalic, iNewValue)) events.DataChanged.raise();
}

void clsEvent::setFontBold(std::int16_t iNewValue) {
    if (detail::StoreIfChanged(m_iFontBold, iNewValue)) events.DataChanged.raise();
}

// Setting several properties in a row raises DataChanged once for each one that changed, not once
// for the whole batch.
void clsEvent::setVisible(bool bNewValue) {
    if (detail::StoreIfChanged(m_bVisible, bNewValue)) events.DataChanged.raise();
}

// The picture reference is taken as given, without comparing; nothing listens for it.
void clsEvent::setImage(PictureRef newValue) { m_Image = std::move(newValue); }

}  // namespace orv
