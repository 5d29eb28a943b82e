#pragma once
// Settings of the advertiser logo panel. Every setter compares with the stored value and, only
// when it differs, stores it and raises its event: FileName raises FileNameChanged, the others
// DataChanged.
#include <cstdint>
#include <string>

#include "platform/Event.h"

namespace orv {

class clsAdvertiserLogo {
public:
    clsAdvertiserLogo() = default;

    bool Border() const { return m_bBorder; }
    void setBorder(bool bNewValue);
    bool Visible() const { return m_bVisible; }
    void setVisible(bool bNewValue);
    std::int32_t BackColor() const { return m_lBackColor; }
    void setBackColor(std::int32_t lNewValue);
    // Bare file name of the logo picture, a member of the template file.
    std::string FileName() const { return m_sFileName; }
    void setFileName(const std::string& sNewValue);

    struct Events {
        platform::Event<> DataChanged;
        platform::Event<> FileNameChanged;
    } events;

private:
    bool m_bBorder = false;
    bool m_bVisible = false;
    std::int32_t m_lBackColor = 0;
    std::string m_sFileName;
};

}  // namespace orv
