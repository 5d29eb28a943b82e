/*
 * Implements the setters shared by clsInterval and clsIntervalCaption. A unit's visibility flag
 * and both of its captions feed that unit's own event, so a listener can redraw one column.
 * Border, colours, font and Visible feed DataChanged instead. Every setter but setWorkDaysVisible
 * goes through detail::StoreIfChanged, so storing an equal value raises nothing.
 */
#include "model/clsInterval.h"

#include "model/ChangeRule.h"

namespace orv {

// Border is a style member, so a change goes to the general DataChanged and to no unit event.
void IntervalPanelSettings::setBorder(bool bNewValue) {
    if (detail::StoreIfChanged(m_bBorder, bNewValue)) events.DataChanged.raise();
}

// Showing or hiding the days column also makes the countdown copy the unit flags into its
// counter, hence the general event after the unit's own.
void IntervalPanelSettings::setDaysVisible(bool bNewValue) {
    // The early return on an equal value keeps both events quiet. Only on a real change does
    // DaysDataChanged come first, followed by DataChanged.
    if (!detail::StoreIfChanged(m_bDaysVisible, bNewValue)) return;
    events.DaysDataChanged.raise();
    events.DataChanged.raise();
}

// The work-day choice is stored as given, without comparing and without an event: whoever
// changes it sets the counter's own work-day flag beside it.
void IntervalPanelSettings::setWorkDaysVisible(bool bNewValue) { m_bWorkDaysVisible = bNewValue; }

// Unlike the days flag, the hours flag (and likewise minutes, months, seconds and years) raises
// only its unit event and not DataChanged. A listener on DataChanged alone therefore misses these
// changes.
void IntervalPanelSettings::setHoursVisible(bool bNewValue) {
    if (detail::StoreIfChanged(m_bHoursVisible, bNewValue)) events.HoursDataChanged.raise();
}

void IntervalPanelSettings::setMinutesVisible(bool bNewValue) {
    if (detail::StoreIfChanged(m_bMinutesVisible, bNewValue)) events.MinutesDataChanged.raise();
}

void IntervalPanelSettings::setMonthsVisible(bool bNewValue) {
    if (detail::StoreIfChanged(m_bMonthsVisible, bNewValue)) events.MonthsDataChanged.raise();
}

void IntervalPanelSettings::setSecondsVisible(bool bNewValue) {
    if (detail::StoreIfChanged(m_bSecondsVisible, bNewValue)) events.SecondsDataChanged.raise();
}

void IntervalPanelSettings::setYearsVisible(bool bNewValue) {
    if (detail::StoreIfChanged(m_bYearsVisible, bNewValue)) events.YearsDataChanged.raise();
}

// The plural and singular caption of a unit raise the same unit event, so a listener cannot tell
// from the event which of the two changed.
void IntervalPanelSettings::setYearsCaption(const std::string& sNewValue) {
    if (detail::StoreIfChanged(m_sYearsCaption, sNewValue)) events.YearsDataChanged.raise();
}

void IntervalPanelSettings::setYearCaption(const std::string& sNewValue) {
    if (detail::StoreIfChanged(m_sYearCaption, sNewValue)) events.YearsDataChanged.raise();
}

void IntervalPanelSettings::setMonthsCaption(const std::string& sNewValue) {
    if (detail::StoreIfChanged(m_sMonthsCaption, sNewValue)) events.MonthsDataChanged.raise();
}

void IntervalPanelSettings::setMonthCaption(const std::string& sNewValue) {
    if (detail::StoreIfChanged(m_sMonthCaption, sNewValue)) events.MonthsDataChanged.raise();
}

void IntervalPanelSettings::setDaysCaption(const std::string& sNewValue) {
    if (detail::StoreIfChanged(m_sDaysCaption, sNewValue)) events.DaysDataChanged.raise();
}

void IntervalPanelSettings::setDayCaption(const std::string& sNewValue) {
    if (detail::StoreIfChanged(m_sDayCaption, sNewValue)) events.DaysDataChanged.raise();
}

// The work-day captions have an event of their own, WorkDaysDataChanged, although setting the
// work-day flag raises none.
void IntervalPanelSettings::setWorkDaysCaption(const std::string& sNewValue) {
    if (detail::StoreIfChanged(m_sWorkDaysCaption, sNewValue)) events.WorkDaysDataChanged.raise();
}

void IntervalPanelSettings::setWorkDayCaption(const std::string& sNewValue) {
    if (detail::StoreIfChanged(m_sWorkDayCaption, sNewValue)) events.WorkDaysDataChanged.raise();
}

void IntervalPanelSettings::setHoursCaption(const std::string& sNewValue) {
    if (detail::StoreIfChanged(m_sHoursCaption, sNewValue)) events.HoursDataChanged.raise();
}

void IntervalPanelSettings::setHourCaption(const std::string& sNewValue) {
    if (detail::StoreIfChanged(m_sHourCaption, sNewValue)) events.HoursDataChanged.raise();
}

void IntervalPanelSettings::setMinutesCaption(const std::string& sNewValue) {
    if (detail::StoreIfChanged(m_sMinutesCaption, sNewValue)) events.MinutesDataChanged.raise();
}

void IntervalPanelSettings::setMinuteCaption(const std::string& sNewValue) {
    if (detail::StoreIfChanged(m_sMinuteCaption, sNewValue)) events.MinutesDataChanged.raise();
}

void IntervalPanelSettings::setSecondsCaption(const std::string& sNewValue) {
    if (detail::StoreIfChanged(m_sSecondsCaption, sNewValue)) events.SecondsDataChanged.raise();
}

void IntervalPanelSettings::setSecondCaption(const std::string& sNewValue) {
    if (detail::StoreIfChanged(m_sSecondCaption, sNewValue)) events.SecondsDataChanged.raise();
}

// From here on every style setter raises DataChanged, and only when its value really changed.
void IntervalPanelSettings::setBackColor(std::int32_t lNewValue) {
    if (detail::StoreIfChanged(m_lBackColor, lNewValue)) events.DataChanged.raise();
}

void IntervalPanelSettings::setForeColor(std::int32_t lNewValue) {
    if (detail::StoreIfChanged(m_lForeColor, lNewValue)) events.DataChanged.raise();
}

void IntervalPanelSettings::setFont(const std::string& sNewValue) {
    if (detail::StoreIfChanged(m_sFont, sNewValue)) events.DataChanged.raise();
}

void IntervalPanelSettings::setFontsize(float sngNewValue) {
    if (detail::StoreIfChanged(m_sngFontsize, sngNewValue)) events.DataChanged.raise();
}

void IntervalPanelSettings::setFontItalic(std::int16_t iNewValue) {
    if (detail::StoreIfChanged(m_iFontItalic, iNewValue)) events.DataChanged.raise();
}

void IntervalPanelSettings::setFontBold(std::int16_t iNewValue) {
    if (detail::StoreIfChanged(m_iFontBold, iNewValue)) events.DataChanged.raise();
}

// Visible follows the same rule as the style members: DataChanged is raised on each real change.
void IntervalPanelSettings::setVisible(bool bNewValue) {
    if (detail::StoreIfChanged(m_bVisible, bNewValue)) events.DataChanged.raise();
}

}  // namespace orv
