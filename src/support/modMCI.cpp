/*
 * Turns a media device failure number into a message in the current language, and shows it.
 * MCIErrorText chooses and translates the wording, and ShowMCIError puts that text in a box.
 */
#include "support/modMCI.h"

#include "platform/MediaDevice.h"
#include "platform/Notifier.h"
#include "support/Globals.h"
#include "support/modTranslation.h"

namespace orv::modMCI {

std::string MCIErrorText(long number) {
    // Every wording, including "Unknown error", goes through Translate with the global
    // gsLanguageCode.
    const auto translated = [](const std::string& english) { return modTranslation::Translate(gsLanguageCode, english); };
    switch (number) {
        case platform::mediaerr::DriverLoad: return translated("Error load media device driver.");
        case platform::mediaerr::DeviceNotOpen: return translated("The device is not open or is not known.");
        case platform::mediaerr::InvalidDeviceId: return translated("Invalid device id.");
        case platform::mediaerr::InvalidFileName: return translated("Invalid filename.");
        case platform::mediaerr::ActionNotAvailable: return translated("Action not available for this device.");
        default: break;
    }
    // A number written as text keeps a blank where its sign would stand when it is not negative.
    const std::string digits = (number < 0 ? "" : " ") + std::to_string(number);
    return translated("Unknown error") + " (" + digits + ").";
}

void ShowMCIError(long number) {
    platform::MsgStyle style;
    style.buttons = platform::MsgButtons::OK;
    style.icon = platform::MsgIcon::Exclamation;
    // The empty title leaves the caption to the notifier.
    platform::notifier().MsgBox(MCIErrorText(number), style, "");
}

}  // namespace orv::modMCI
