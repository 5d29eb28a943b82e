/*
 * The host contract's shared code: the countdown property, the lookup of held picture and logo
 * bytes, the run-time failures hosts raise, and widget sizes turned into twips at the widget's
 * logical DPI.
 */
#include "display/CountdownHostForm.h"

#include <QWidget>

#include "platform/RunTimeError.h"
#include "platform/Text.h"
#include "platform/qt/Twips.h"

namespace orv {

namespace twips = platform::twips;

clsCountdown& CountdownHostForm::Countdown() const {
    // Raises 91 rather than return a reference through a null pointer.
    if (!m_clsCountdown) platform::Raise(platform::err::ObjectNotSet);
    return *m_clsCountdown;
}

const std::string* CountdownHostForm::HeldPartBytes(const std::string& name) const {
    if (name.empty()) return nullptr;
    // The picture is searched before the logo, so on a shared name the picture's bytes win.
    for (const HeldPart* held : {&m_heldPicture, &m_heldLogo})
        if (!held->name.empty() && platform::EqualsIgnoreCase(held->name, name)) return &held->bytes;
    return nullptr;
}

void RaiseMissingMember(const char* name) {
    platform::Raise(platform::err::NoSuchMember, {}, name);
}

void RaiseNoSuchElement(const char* name, int index) {
    platform::Raise(340, "Control array element '" + std::to_string(index) + "' doesn't exist", name);
}

double WidthInTwips(const QWidget& widget) { return twips::FromPixels(widget.width(), widget.logicalDpiX()); }
double HeightInTwips(const QWidget& widget) { return twips::FromPixels(widget.height(), widget.logicalDpiY()); }
bool IsShown(const QWidget& widget) { return !widget.isHidden(); }

}  // namespace orv
