#pragma once
// The program settings: one property per key of the section "Orvane" in State.ini in the
// per-user data folder. Every Get reads its key from the file and every Let writes it at once;
// nothing is held in memory, so a value written by one program is seen by the other at its next
// read.
#include <string>

namespace orv {

class clsState {
public:
    // Points DatabaseLocation at State.xml in the per-user data folder and waits, a few seconds
    // at most, while another process holds that lock file.
    clsState();

    // Path of the lock file State.xml.
    const std::string& DatabaseLocation() const { return m_sDatabaseLocation; }
    void setDatabaseLocation(const std::string& v) { m_sDatabaseLocation = v; }

    bool ShowBorder() const;                 // "True" when missing
    void setShowBorder(bool v);
    bool ShowTipsatStartup() const;          // "True" when missing
    void setShowTipsatStartup(bool v);
    std::string AppPath() const;             // gsAppPath when missing
    void setAppPath(const std::string& v);

    // A plain flag, False after creation.
    bool Dirty() const { return m_bDirty; }
    void setDirty(bool v) { m_bDirty = v; }

    // Callers call Refresh before and Update after setting keys; both have nothing to do, as
    // every key goes to the file at once.
    void Update() {}
    void Refresh() {}

    // What LastOpenTemplate reads when no countdown was ever recorded.
    static constexpr const char* kNoLastOpenTemplate = "Default";
    std::string LastOpenTemplate() const;    // kNoLastOpenTemplate when missing
    void setLastOpenTemplate(const std::string& v);
    std::string LanguageCode() const;        // "EN" when missing
    void setLanguageCode(const std::string& v);
    std::string ShowScreenWarning() const;   // "True" when missing
    void setShowScreenWarning(const std::string& v);
    std::string StayOnTop() const;           // "no" when missing
    void setStayOnTop(const std::string& v);

private:
    std::string m_sDatabaseLocation;
    bool m_bDirty = false;
};

}  // namespace orv
