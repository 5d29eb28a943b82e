#include "stores/clsStateDb.h"

#include <filesystem>
#include <set>

#include "platform/ErrorBox.h"
#include "platform/Notifier.h"
#include "platform/Text.h"
#include "stores/IniFile.h"
#include "support/Globals.h"

namespace orv {

namespace {

// True the first time a value is refused in this run: the box that says why is shown once.
bool RefusedForTheFirstTime(const std::string& value) {
    static std::set<std::string> refused;
    return refused.insert(value).second;
}

}  // namespace

std::string SettingsNotKeptText(const std::string& sSettingsFile, const std::string& sReason) {
    const auto T = [](const char* text) { return platform::TranslateText(text); };
    return T("This program's settings cannot be kept: its settings file") + "\r\n" + sSettingsFile + "\r\n" +
           T("cannot be written") + " (" + sReason + ").\r\n\r\n" +
           T("The countdown opened last and the choices made now will not be remembered at the next start.");
}

void SettingsNotKept(const std::string& sSettingsFile, const std::string& sReason) {
    static std::set<std::string> told;
    if (!told.insert(sSettingsFile).second) return;
    platform::MsgStyle style;
    style.icon = platform::MsgIcon::Exclamation;
    platform::notifier().MsgBox(SettingsNotKeptText(sSettingsFile, sReason), style);
}

clsStateDb::clsStateDb() {
    platform::Guarded(platform::ErrorLabel::None(), [&] {
        if (m_sDatabaseLocation.empty())
            m_sDatabaseLocation = (std::filesystem::path(gsAppDataPath) / "State.ini").string();
    });
}

std::string clsStateDb::sMaintainState(std::int32_t iGetorSet, const std::string& szItem,
                                       const std::string& szDefault) {
    const auto label = platform::ErrorLabel::Line("sMaintainState");
    std::string result;
    switch (iGetorSet) {
        case 0:
            // A write that fails keeps the old values; a file that takes no value at all (a folder
            // in its place, a file that cannot be read or replaced) is told once. A value that is
            // not UTF-8 text (a file name's raw bytes) is refused with a box: it could not be
            // read back.
            result = "True";
            platform::Guarded(label, [&] {
                platform::RequireUtf8Text(szItem);
                // The same value refused again (the viewer's start, its window's load and its
                // save all store the opened template) is refused without a second box.
                if (!platform::IsValidUtf8(szDefault) && !RefusedForTheFirstTime(szDefault)) return;
                platform::RequireUtf8Text(szDefault);
                std::string problem;
                if (!IniFile::WritePrivateProfileString(kSection, szItem, szDefault, m_sDatabaseLocation, problem) &&
                    !problem.empty())
                    SettingsNotKept(m_sDatabaseLocation, problem);
            });
            break;
        case 1:
            platform::Guarded(label, [&] {
                result = IniFile::GetPrivateProfileString(kSection, szItem, szDefault, kReadBufferSize,
                                                          m_sDatabaseLocation);
            });
            break;
        default:
            break;
    }
    return result;
}

}  // namespace orv
