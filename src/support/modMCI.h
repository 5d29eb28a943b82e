#pragma once
// The message box for a failure of the media player's device.
#include <string>

namespace orv::modMCI {

// The message for a device failure number (platform/MediaDevice.h), in the current language:
// one of five known failures, else "Unknown error (" + the number as Str writes it + ").".
std::string MCIErrorText(long number);

// Shows MCIErrorText in a box with the exclamation icon, an OK button and no title of its own.
void ShowMCIError(long number);

}  // namespace orv::modMCI
