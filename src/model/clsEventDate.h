#pragma once
// Settings of the event date panel. The event date itself lives in the counter. Every setter
// compares with the stored value and, only when it differs, stores it and raises DataChanged.
// DateChanged is declared for the countdown to subscribe to; nothing raises it.
#include <cstdint>
#include <string>

#include "platform/Event.h"

namespace orv {

class clsEventDate {
public:
    clsEventDate() = default;

    bool Border() const { return m_bBorder; }
    void setBorder(bool bNewValue);
    // Date pattern with which the display writes the counter's event date ("MMM dd, yyyy").
    std::string Format() const { return m_sFormat; }
    void setFormat(const std::string& sNewValue);
    std::string Font() const { return m_sFont; }
    void setFont(const std::string& sNewValue);
    std::int32_t BackColor() const { return m_lBackColor; }
    void setBackColor(std::int32_t lNewValue);
    std::int32_t ForeColor() const { return m_lForeColor; }
    void setForeColor(std::int32_t lNewValue);
    std::int16_t FontBold() const { return m_iFontBold; }  // -1 on, 0 off
    void setFontBold(std::int16_t iNewValue);
    std::int16_t FontItalic() const { return m_iFontItalic; }  // -1 on, 0 off
    void setFontItalic(std::int16_t iNewValue);
    float Fontsize() const { return m_sngFontsize; }
    void setFontsize(float sngNewValue);
    bool Visible() const { return m_bVisible; }
    void setVisible(bool bNewValue);

    struct Events {
        platform::Event<> DataChanged;
        platform::Event<> DateChanged;  // declared, never raised
    } events;

private:
    bool m_bBorder = false;
    std::string m_sFormat;
    std::string m_sFont;
    std::int32_t m_lBackColor = 0;
    std::int32_t m_lForeColor = 0;
    std::int16_t m_iFontBold = 0;
    std::int16_t m_iFontItalic = 0;
    float m_sngFontsize = 0.0f;
    bool m_bVisible = false;
};

}  // namespace orv
