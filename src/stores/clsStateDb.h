#pragma once
// File access of the program settings: one key of the section "Orvane" in State.ini per call.
#include <cstdint>
#include <string>

namespace orv {

class clsStateDb {
public:
    // Points DatabaseLocation at State.ini in the per-user data folder.
    clsStateDb();

    // Path of the settings file.
    const std::string& DatabaseLocation() const { return m_sDatabaseLocation; }
    void setDatabaseLocation(const std::string& v) { m_sDatabaseLocation = v; }

    // iGetorSet 0 writes szDefault under the key szItem and returns "True" whatever became of the
    // write (a value that is not UTF-8 text is refused, the stored one stays, and the box that
    // says so comes once per value and run; a file that cannot be written is told once per run:
    // see SettingsNotKept); 1 reads the key, returning szDefault when the key
    // or the file is missing (at most 2047 characters come back); any other value does nothing
    // and returns "".
    std::string sMaintainState(std::int32_t iGetorSet, const std::string& szItem, const std::string& szDefault);

    // Kept for the interface; they do nothing and return "".
    std::string sAppPath() { return {}; }
    std::string sLastOpenTemplate() { return {}; }
    std::string sLanguageCode() { return {}; }
    std::string sShowScreenWarning() { return {}; }
    std::string sStayOnTop() { return {}; }

    static constexpr const char* kSection = "Orvane";
    static constexpr std::size_t kReadBufferSize = 2048;

private:
    std::string m_sDatabaseLocation;
};

// Tells the user, once per run and settings file, that the settings cannot be kept: the file
// (named, with the system's reason) took no value, so what is chosen now is not there at the next
// start. Later failures of the same file say nothing.
void SettingsNotKept(const std::string& sSettingsFile, const std::string& sReason);
std::string SettingsNotKeptText(const std::string& sSettingsFile, const std::string& sReason);

}  // namespace orv
