#pragma once
// Settings of the six unit columns (years, months, days, hours, minutes, seconds): which units
// are shown (and counted), the singular and plural caption of each unit, and the panel style.
// clsInterval styles the number panels, clsIntervalCaption the caption labels; both have the same
// members, initial values, setter rules and events, so they share IntervalPanelSettings.
//
// Setter rule: compare with the stored value; when it differs store it, then raise the member's
// event(s) once. DaysVisible raises DaysDataChanged and then DataChanged. WorkDaysVisible stores
// every value and raises nothing.
#include <cstdint>
#include <string>

#include "platform/Event.h"

namespace orv {

class IntervalPanelSettings {
public:
    bool Border() const { return m_bBorder; }
    void setBorder(bool bNewValue);
    bool DaysVisible() const { return m_bDaysVisible; }
    void setDaysVisible(bool bNewValue);
    bool WorkDaysVisible() const { return m_bWorkDaysVisible; }
    void setWorkDaysVisible(bool bNewValue);
    bool HoursVisible() const { return m_bHoursVisible; }
    void setHoursVisible(bool bNewValue);
    bool MinutesVisible() const { return m_bMinutesVisible; }
    void setMinutesVisible(bool bNewValue);
    bool MonthsVisible() const { return m_bMonthsVisible; }
    void setMonthsVisible(bool bNewValue);
    bool SecondsVisible() const { return m_bSecondsVisible; }
    void setSecondsVisible(bool bNewValue);
    bool YearsVisible() const { return m_bYearsVisible; }
    void setYearsVisible(bool bNewValue);

    std::string YearsCaption() const { return m_sYearsCaption; }
    void setYearsCaption(const std::string& sNewValue);
    std::string YearCaption() const { return m_sYearCaption; }
    void setYearCaption(const std::string& sNewValue);
    std::string MonthsCaption() const { return m_sMonthsCaption; }
    void setMonthsCaption(const std::string& sNewValue);
    std::string MonthCaption() const { return m_sMonthCaption; }
    void setMonthCaption(const std::string& sNewValue);
    std::string DaysCaption() const { return m_sDaysCaption; }
    void setDaysCaption(const std::string& sNewValue);
    std::string DayCaption() const { return m_sDayCaption; }
    void setDayCaption(const std::string& sNewValue);
    std::string WorkDaysCaption() const { return m_sWorkDaysCaption; }
    void setWorkDaysCaption(const std::string& sNewValue);
    std::string WorkDayCaption() const { return m_sWorkDayCaption; }
    void setWorkDayCaption(const std::string& sNewValue);
    std::string HoursCaption() const { return m_sHoursCaption; }
    void setHoursCaption(const std::string& sNewValue);
    std::string HourCaption() const { return m_sHourCaption; }
    void setHourCaption(const std::string& sNewValue);
    std::string MinutesCaption() const { return m_sMinutesCaption; }
    void setMinutesCaption(const std::string& sNewValue);
    std::string MinuteCaption() const { return m_sMinuteCaption; }
    void setMinuteCaption(const std::string& sNewValue);
    std::string SecondsCaption() const { return m_sSecondsCaption; }
    void setSecondsCaption(const std::string& sNewValue);
    std::string SecondCaption() const { return m_sSecondCaption; }
    void setSecondCaption(const std::string& sNewValue);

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
    bool Visible() const { return m_bVisible; }  // kept with the record; no display effect
    void setVisible(bool bNewValue);

    struct Events {
        platform::Event<> DataChanged;
        platform::Event<> YearsDataChanged;
        platform::Event<> MonthsDataChanged;
        platform::Event<> WorkDaysDataChanged;
        platform::Event<> DaysDataChanged;
        platform::Event<> HoursDataChanged;
        platform::Event<> MinutesDataChanged;
        platform::Event<> SecondsDataChanged;
    } events;

protected:
    IntervalPanelSettings() = default;

private:
    bool m_bBorder = false;
    bool m_bDaysVisible = true;
    bool m_bWorkDaysVisible = false;
    bool m_bHoursVisible = true;
    bool m_bMinutesVisible = true;
    bool m_bMonthsVisible = true;
    bool m_bSecondsVisible = true;
    bool m_bYearsVisible = true;
    std::string m_sYearsCaption;
    std::string m_sYearCaption;
    std::string m_sMonthsCaption;
    std::string m_sMonthCaption;
    std::string m_sDaysCaption;
    std::string m_sDayCaption;
    std::string m_sWorkDaysCaption;
    std::string m_sWorkDayCaption;
    std::string m_sHoursCaption;
    std::string m_sHourCaption;
    std::string m_sMinutesCaption;
    std::string m_sMinuteCaption;
    std::string m_sSecondsCaption;
    std::string m_sSecondCaption;
    std::int32_t m_lBackColor = 0;
    std::int32_t m_lForeColor = 0;
    std::string m_sFont;
    float m_sngFontsize = 0.0f;
    std::int16_t m_iFontItalic = 0;
    std::int16_t m_iFontBold = 0;
    bool m_bVisible = false;
};

// The number panels; its six unit flags also decide which units the counter counts.
class clsInterval : public IntervalPanelSettings {
public:
    clsInterval() = default;
};

}  // namespace orv
