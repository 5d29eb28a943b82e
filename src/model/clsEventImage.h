#pragma once
// Settings of the event picture panel, which shows a picture or the rotating texts of a message
// list file (extension qmf). Every setter but Pos compares with the stored value and, only when
// it differs, stores it and raises its event: FileName raises FileNameChanged, the others
// DataChanged. Pos stores every value and raises nothing.
#include <cstdint>
#include <string>

#include "platform/Event.h"

namespace orv {

class clsEventImage {
public:
    clsEventImage() = default;

    bool Border() const { return m_bBorder; }
    void setBorder(bool bNewValue);
    std::int32_t BackColor() const { return m_lBackColor; }
    void setBackColor(std::int32_t lNewValue);
    std::string Font() const { return m_sFont; }
    void setFont(const std::string& sNewValue);
    std::int32_t ForeColor() const { return m_lForeColor; }
    void setForeColor(std::int32_t lNewValue);
    std::int16_t FontBold() const { return m_iFontBold; }  // -1 on, 0 off
    void setFontBold(std::int16_t iNewValue);
    std::int16_t FontItalic() const { return m_iFontItalic; }  // -1 on, 0 off
    void setFontItalic(std::int16_t iNewValue);
    float Fontsize() const { return m_sngFontsize; }
    void setFontsize(float sngNewValue);
    // Bare file name of the event picture or message list file, a member of the template file.
    std::string FileName() const { return m_sFileName; }
    void setFileName(const std::string& sNewValue);
    // Picture position code; kept and written back with the record only.
    std::int16_t Pos() const { return m_iPos; }
    void setPos(std::int16_t iNewValue);
    float Width() const { return m_sngWidth; }
    void setWidth(float sngNewValue);
    float Height() const { return m_sngHeight; }
    void setHeight(float sngNewValue);
    bool Visible() const { return m_bVisible; }
    void setVisible(bool bNewValue);

    // Whether a file of that name is a message list (extension qmf, any case): its rotating
    // texts stand in the place of the picture. A name without a dot is its own extension.
    static bool IsMessageList(const std::string& fileName);
    // Whether FileName names a message list.
    bool ShowsMessageList() const { return IsMessageList(m_sFileName); }

    struct Events {
        platform::Event<> DataChanged;
        platform::Event<> FileNameChanged;
    } events;

private:
    bool m_bBorder = false;
    std::int32_t m_lBackColor = 0;
    std::string m_sFont;
    std::int32_t m_lForeColor = 0;
    std::int16_t m_iFontBold = 0;
    std::int16_t m_iFontItalic = 0;
    float m_sngFontsize = 0.0f;
    std::string m_sFileName;
    std::int16_t m_iPos = 0;
    float m_sngWidth = 0.0f;
    float m_sngHeight = 0.0f;
    bool m_bVisible = false;
};

}  // namespace orv
