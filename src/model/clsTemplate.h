#pragma once
// The template descriptor: the path of the template file shown, the save-on-close flag, and the
// metadata that travels in the countdown record. Only FileName raises an event (on change).
#include <string>

#include "platform/Date.h"
#include "platform/Event.h"

namespace orv {

class clsTemplate {
public:
    clsTemplate() = default;

    std::string ContactEmail() const { return m_sContactEmail; }
    void setContactEmail(const std::string& sNewValue) { m_sContactEmail = sNewValue; }
    platform::Date CreationDate() const { return m_dteCreationDate; }
    void setCreationDate(platform::Date dteNewValue) { m_dteCreationDate = dteNewValue; }
    std::string ContactURL() const { return m_sContactURL; }
    void setContactURL(const std::string& sNewValue) { m_sContactURL = sNewValue; }
    std::string Credit() const { return m_sCredit; }
    void setCredit(const std::string& sNewValue) { m_sCredit = sNewValue; }
    std::string Copyright() const { return m_sCopyright; }
    void setCopyright(const std::string& sNewValue) { m_sCopyright = sNewValue; }
    std::string Description() const { return m_sDescription; }
    void setDescription(const std::string& sNewValue) { m_sDescription = sNewValue; }
    // The countdown changed since the viewer showed it and is to be saved when the viewer closes.
    bool Dirty() const { return m_bDirty; }
    void setDirty(bool bNewValue) { m_bDirty = bNewValue; }
    // Full path of the template file shown; a change (exact comparison) raises FileNameChanged.
    std::string FileName() const { return m_sFileName; }
    void setFileName(const std::string& sNewValue);
    std::string Version() const { return m_sVersion; }
    void setVersion(const std::string& sNewValue) { m_sVersion = sNewValue; }

    // Keeps the name and, when it is not empty, unpacks that template file into the Temp folder.
    void OpenTemplate(const std::string& l_sTemplateName);

    struct Events {
        platform::Event<> FileNameChanged;
    } events;

private:
    std::string m_sContactEmail;
    platform::Date m_dteCreationDate;
    std::string m_sContactURL;
    std::string m_sCredit;
    std::string m_sCopyright;
    std::string m_sDescription;
    bool m_bDirty = false;
    std::string m_sFileName;
    std::string m_sVersion;
    std::string m_sTemplateName;  // the last name given to OpenTemplate
};

}  // namespace orv
