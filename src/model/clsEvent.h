#pragma once
// Settings of the event caption panel. Every setter but Image compares with the stored value and,
// only when it differs, stores it and raises DataChanged.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Event.h"

namespace orv {

class clsEvent {
public:
    // A picture reference that may be null; nothing in the program sets or reads it.
    using PictureRef = std::shared_ptr<const void>;

    clsEvent() = default;

    bool Border() const { return m_bBorder; }
    void setBorder(bool bNewValue);
    std::string Caption() const { return m_sCaption; }
    void setCaption(const std::string& sNewValue);
    std::int32_t BackColor() const { return m_lBackColor; }
    void setBackColor(std::int32_t lNewValue);
    std::int32_t ForeColor() const { return m_lForeColor; }
    void setForeColor(std::int32_t lNewValue);
    std::string Font() const { return m_sFont; }
    void setFont(const std::string& sNewValue);
    float Fontsize() const { return m_sngFontsize; }
    void setFontsize(float sngNewValue);
    std::int16_t FontItalic() const { return m_iFontItalic; }  // -1 on, 0 off
    void setFontItalic(std::int16_t iNewValue);
    std::int16_t FontBold() const { return m_iFontBold; }  // -1 on, 0 off
    void setFontBold(std::int16_t iNewValue);
    bool Visible() const { return m_bVisible; }
    void setVisible(bool bNewValue);
    // Stores the reference (releasing the old one) without comparing; raises nothing.
    PictureRef Image() const { return m_Image; }
    void setImage(PictureRef newValue);

    struct Events {
        platform::Event<> DataChanged;
    } events;

private:
    bool m_bBorder = false;
    std::string m_sCaption;
    std::int32_t m_lBackColor = 0;
    std::int32_t m_lForeColor = 0;
    std::string m_sFont;
    float m_sngFontsize = 0.0f;
    std::int16_t m_iFontItalic = 0;
    std::int16_t m_iFontBold = 0;
    bool m_bVisible = false;
    PictureRef m_Image;
};

}  // namespace orv
