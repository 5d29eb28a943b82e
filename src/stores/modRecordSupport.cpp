#include "stores/modRecordSupport.h"

#include <exception>

#include "platform/AppInfo.h"
#include "platform/Convert.h"
#include "platform/ErrorBox.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "support/Globals.h"
#include "support/modTranslation.h"

namespace orv::modRecordSupport {

namespace {

constexpr const char* kFallbackFont = "Arial Narrow";

// The box of the font test: number, description, the font name, the version line and the
// request to tell the maker.
void ShowFontError(const std::string& sFontName) {
    const platform::CaughtError e = platform::CurrentError();
    std::string text = std::to_string(e.number);
    text += "\r\n";
    text += e.description;
    text += "\r\n";
    text += sFontName;
    text += "\r\n";
    text += modTranslation::Translate(gsLanguageCode, "Version");
    text += " ";
    text += platform::VersionText();
    text += "\r\n";
    text += modTranslation::Translate(gsLanguageCode, "Please inform Orvane Rudedezezoz, LCC of this error.");
    platform::notifier().MsgBox(text, platform::MsgStyle{});
}

}  // namespace

float NormaliseStoredSize(double d) {
    // Older writers stored sizes scaled by a million; anything above 100000 is such a value.
    if (d > 100000.0) return platform::ToSingle(d / 1000000.0);
    return platform::ToSingle(d);
}

std::string sFontOrFallback(const std::string& sFontName) {
    try {
        if (bFontInstalled(sFontName)) return sFontName;
        return kFallbackFont;
    } catch (...) {
        ShowFontError(sFontName);
        return sFontName;
    }
}

bool bFontInstalled(const std::string& sFontName) {
    try {
        return platform::fonts().IsInstalled(sFontName);
    } catch (...) {
        // The name could not be compared: count it as installed, so the name stays in use.
        ShowFontError(sFontName);
        return true;
    }
}

}  // namespace orv::modRecordSupport
