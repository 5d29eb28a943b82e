/*
 * Implements the status bar setters. Each goes through detail::StoreIfChanged and raises the
 * single DataChanged event only on a real change, so a listener cannot tell from the event which
 * member changed.
 */
#include "model/clsStatusBar.h"

#include <utility>

#include "model/ChangeRule.h"

namespace orv {

void clsStatusBar::setVisible(bool bNewValue) {
    if (detail::StoreIfChanged(m_bVisible, bNewValue)) events.DataChanged.raise();
}

void clsStatusBar::setURLVisible(bool bNewValue) {
    if (detail::StoreIfChanged(m_bURLVisible, bNewValue)) events.DataChanged.raise();
}

void clsStatusBar::setURLCaption(const std::string& sNewValue) {
    if (detail::StoreIfChanged(m_sURLCaption, sNewValue)) events.DataChanged.raise();
}

// The URL and its caption are compared separately, so changing both raises DataChanged twice.
void clsStatusBar::setURL(const std::string& sNewValue) {
    if (detail::StoreIfChanged(m_sURL, sNewValue)) events.DataChanged.raise();
}

void clsStatusBar::setSoundIconVisible(bool bNewValue) {
    if (detail::StoreIfChanged(m_bSoundIconVisible, bNewValue)) events.DataChanged.raise();
}

void clsStatusBar::setOptionIconVisible(bool bNewValue) {
    if (detail::StoreIfChanged(m_bOptionIconVisible, bNewValue)) events.DataChanged.raise();
}

void clsStatusBar::setCurrentTimeVisible(bool bNewValue) {
    if (detail::StoreIfChanged(m_bCurrentTimeVisible, bNewValue)) events.DataChanged.raise();
}

}  // namespace orv
