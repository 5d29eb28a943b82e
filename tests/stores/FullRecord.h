/*
 * Builds one fully customised countdown in three matching forms: a table of tag/value pairs, a
 * record made from that table, and the setter calls that give a live countdown the same values. A
 * test can load the record or run SetEveryValue, then compare the two countdowns through Snapshot,
 * which turns each member into a "name=value" text so a failed comparison names the member at
 * fault. The table and the setters must be changed together. Snapshot has no CreationDate entry,
 * and SetEveryValue sets none, so comparisons never depend on that element.
 */
#pragma once
// One countdown with every setting away from the defaults of a new countdown: as the 112
// element lines of its record (in the written order, in the written forms), as the setter
// calls that give a countdown the same values, and a snapshot of every member that the record
// carries, for comparing two countdowns with readable failure messages.
#include <string>
#include <utility>
#include <vector>

#include "model/clsCountdown.h"
#include "platform/Convert.h"
#include "platform/Date.h"

namespace recordfixture {

// Tag and value text of each element line, in file order (lines 3 to 114).
inline const std::vector<std::pair<std::string, std::string>>& FullRecordElements() {
    // The table is a function-local static. It is built once, on first use, and the returned
    // reference stays valid for the rest of the run. CountdownName appears twice, at the start and
    // near the end, both times with the same value.
    static const std::vector<std::pair<std::string, std::string>> elements = {
        {"CountdownId", "42"},
        {"CountdownName", "Launch Party"},
        {"Top", "120"},
        {"Height", "4000"},
        {"Width", "6000"},
        {"Left", "-240"},
        {"State", "2"},
        {"AdvertiserLogoBackColor", "255"},
        {"AdvertiserLogoBorder", "True"},
        {"AdvertiserLogoFileName", "logo.png"},
        {"AdvertiserLogoVisible", "False"},
        {"AlarmFileName", "Chime.wav"},
        {"AlarmSound", "False"},
        {"BackgroundBackColor", "16777215"},
        {"BackgroundForeColor", "65280"},
        {"ContactEmail", "someone@maker.example"},
        {"ContactURL", "http://maker.example"},
        {"Copyright", "Copyright 1999 Someone Else"},
        {"CountDirection", "1"},
        {"CreationDate", "2001-02-03 04:05:06"},
        {"Credit", "Made by us"},
        {"StatusBarCurrentTimeVisible", "True"},
        {"Description", "A party & more"},
        {"EventDate", "2030-12-24 18:30:00"},
        {"EventCaption", "Go <live> & \"loud\""},
        {"EventCaptionFont", "Tahoma"},
        {"EventCaptionFontsize", "18.5"},
        {"EventCaptionFontItalic", "-1"},
        {"EventCaptionFontBold", "-1"},
        {"EventCaptionForeColor", "128"},
        {"EventCaptionBackColor", "32768"},
        {"EventCaptionVisible", "False"},
        {"EventCaptionBorder", "True"},
        {"EventDateBackColor", "11"},
        {"EventDateFont", "Verdana"},
        {"EventDateFontsize", "11"},
        {"EventDateFontItalic", "-1"},
        {"EventDateFontBold", "-1"},
        {"EventDateForeColor", "12"},
        {"EventDateFormat", "dd/mm/yyyy"},
        {"EventDateVisible", "False"},
        {"EventDateBorder", "True"},
        {"EventImageFileName", "pic.jpg"},
        {"EventImageVisible", "False"},
        {"EventImageFont", "Times New Roman"},
        {"EventImageFontsize", "9"},
        {"EventImageFontItalic", "-1"},
        {"EventImageFontBold", "-1"},
        {"EventImageForeColor", "13"},
        {"EventImageBackColor", "14"},
        {"EventImageBorder", "True"},
        {"ImagePos", "3"},
        {"ImageVisible", "False"},
        {"ImageWidth", "320.5"},
        {"ImageHeight", "240"},
        {"IntervalDaysCaption", "Tage"},
        {"IntervalDayCaption", "Tag"},
        {"IntervalDaysVisible", "False"},
        {"IntervalHoursCaption", "Stunden"},
        {"IntervalHourCaption", "Stunde"},
        {"IntervalHoursVisible", "False"},
        {"IntervalMinutesCaption", "Minuten"},
        {"IntervalMinuteCaption", "Minute!"},
        {"IntervalMinutesVisible", "False"},
        {"IntervalMonthsCaption", "Monate"},
        {"IntervalMonthCaption", "Monat"},
        {"IntervalMonthsVisible", "False"},
        {"IntervalSecondsCaption", "Sekunden"},
        {"IntervalSecondCaption", "Sekunde"},
        {"IntervalSecondsVisible", "False"},
        {"IntervalWorkDaysCaption", "Arbeitstage"},
        {"IntervalWorkDayCaption", "Arbeitstag"},
        {"IntervalWorkDaysVisible", "True"},
        {"IntervalYearsCaption", "Jahre"},
        {"IntervalYearCaption", "Jahr"},
        {"IntervalYearsVisible", "False"},
        {"Mode", "3"},
        {"StatusBarOptionIconVisible", "False"},
        {"SaveFileName", "/tmp/export/status.html"},
        {"SaveFormat", "3"},
        {"SaveToFile", "True"},
        {"StatusBarSoundIconVisible", "False"},
        {"StatusBarVisible", "False"},
        {"StatusBarURLVisible", "True"},
        {"StatusBarURLCaption", "Our Site"},
        {"StatusBarURL", "http://our.example/"},
        {"IntervalsBackColor", "15"},
        {"IntervalsFont", "Verdana"},
        {"IntervalsFontsize", "20"},
        {"IntervalsFontItalic", "-1"},
        {"IntervalsFontBold", "-1"},
        {"IntervalsForeColor", "16"},
        {"IntervalsVisible", "False"},
        {"IntervalsBorder", "True"},
        {"IntervalCaptionBackColor", "17"},
        {"IntervalCaptionFont", "Tahoma"},
        {"IntervalCaptionFontsize", "9"},
        {"IntervalCaptionFontItalic", "-1"},
        {"IntervalCaptionFontBold", "-1"},
        {"IntervalCaptionForeColor", "18"},
        {"IntervalCaptionVisible", "False"},
        {"IntervalCaptionBorder", "True"},
        {"PopUpMenuVisible", "False"},
        {"ChangeLayoutMenuVisible", "False"},
        {"ChangeIntervalMenuVisible", "False"},
        {"TimerString", "=1d2h3n4s"},
        {"CountdownFileName", "Test.QCD"},
        {"CountdownName", "Launch Party"},
        {"CountdownType", "9"},
        {"ViewFormat", "7"},
        {"IntervalPosition", "3"},
        {"Version", "5.1.0"},
    };
    // Callers get a const reference and must not copy-and-edit it expecting the shared table to
    // change.
    return elements;
}

// Each pair becomes "<tag>value</tag>" by plain concatenation with no escaping. So "Go <live> &
// \"loud\"" goes into the line exactly as written, which is the written form the record uses.
inline std::vector<std::string> FullRecordLines() {
    std::vector<std::string> elements;
    for (const auto& [tag, value] : FullRecordElements()) elements.push_back("<" + tag + ">" + value + "</" + tag + ">");
    // The root and record lines come first, and their closing lines follow the elements in reverse
    // order, giving the nesting the record needs.
    std::vector<std::string> lines{"<OrvaneChronelle>", "<Countdown>"};
    lines.insert(lines.end(), elements.begin(), elements.end());
    lines.push_back("</Countdown>");
    lines.push_back("</OrvaneChronelle>");
    return lines;
}

// Gives a countdown the values of the full record through its setters.
inline void SetEveryValue(orv::clsCountdown& c) {
    // The setters follow the table's order so the two lists can be checked against each other line
    // by line. Because the table's two CountdownName entries share a value, one call covers both.
    c.setCountdownId(42);
    c.setCountdownName("Launch Party");
    c.Form().setTop(120);
    c.Form().setHeight(4000);
    c.Form().setWidth(6000);
    // A negative Left (-240) is a valid position here and matches the "-240" text of the record.
    c.Form().setLeft(-240);
    c.Form().setState(2);
    c.AdvertiserLogo().setBackColor(255);
    c.AdvertiserLogo().setBorder(true);
    c.AdvertiserLogo().setFileName("logo.png");
    c.AdvertiserLogo().setVisible(false);
    c.Counter().setAlarmFileName("Chime.wav");
    c.Counter().setAlarmSound(false);
    // Colours are whole numbers: 16777215 and 65280 are the same values the record writes in
    // decimal.
    c.setBackgroundBackColor(16777215);
    c.setBackgroundForeColor(65280);
    c.Template().setContactEmail("someone@maker.example");
    c.Template().setContactURL("http://maker.example");
    c.Template().setCopyright("Copyright 1999 Someone Else");
    c.Counter().setCountDirection(1);
    c.Template().setCredit("Made by us");
    c.StatusBar().setCurrentTimeVisible(true);
    c.Template().setDescription("A party & more");
    // Built from parts so it matches the record's "2030-12-24 18:30:00" to the second, with no
    // clock involved.
    c.Counter().setEventDate(platform::Date::FromParts(2030, 12, 24, 18, 30, 0));
    c.OrvaneEvent().setCaption("Go <live> & \"loud\"");
    c.OrvaneEvent().setFont("Tahoma");
    // A fractional size (18.5) checks that the float survives the round trip; Snapshot prints it
    // through SingleToText.
    c.OrvaneEvent().setFontsize(18.5f);
    // Italic and bold are numbers, not booleans: -1 here pairs with the record's "-1" text, unlike
    // the "True"/"False" flags.
    c.OrvaneEvent().setFontItalic(-1);
    c.OrvaneEvent().setFontBold(-1);
    c.OrvaneEvent().setForeColor(128);
    c.OrvaneEvent().setBackColor(32768);
    c.OrvaneEvent().setVisible(false);
    c.OrvaneEvent().setBorder(true);
    c.EventDate().setBackColor(11);
    c.EventDate().setFont("Verdana");
    c.EventDate().setFontsize(11.0f);
    c.EventDate().setFontItalic(-1);
    c.EventDate().setFontBold(-1);
    c.EventDate().setForeColor(12);
    c.EventDate().setFormat("dd/mm/yyyy");
    c.EventDate().setVisible(false);
    c.EventDate().setBorder(true);
    c.EventImage().setFileName("pic.jpg");
    c.EventImage().setVisible(false);
    c.EventImage().setFont("Times New Roman");
    c.EventImage().setFontsize(9.0f);
    c.EventImage().setFontItalic(-1);
    c.EventImage().setFontBold(-1);
    c.EventImage().setForeColor(13);
    c.EventImage().setBackColor(14);
    c.EventImage().setBorder(true);
    // Pos, Width and Height belong to EventImage but come from the record's ImagePos, ImageWidth
    // and ImageHeight tags; 320.5 again tests a fractional float.
    c.EventImage().setPos(3);
    c.EventImage().setWidth(320.5f);
    c.EventImage().setHeight(240.0f);
    c.Interval().setDaysCaption("Tage");
    c.Interval().setDayCaption("Tag");
    c.Interval().setDaysVisible(false);
    c.Interval().setHoursCaption("Stunden");
    c.Interval().setHourCaption("Stunde");
    c.Interval().setHoursVisible(false);
    c.Interval().setMinutesCaption("Minuten");
    // "Minute!" differs from the pattern of the other singular captions, so a caption read from
    // the wrong tag shows up in Snapshot.
    c.Interval().setMinuteCaption("Minute!");
    c.Interval().setMinutesVisible(false);
    c.Interval().setMonthsCaption("Monate");
    c.Interval().setMonthCaption("Monat");
    c.Interval().setMonthsVisible(false);
    c.Interval().setSecondsCaption("Sekunden");
    c.Interval().setSecondCaption("Sekunde");
    c.Interval().setSecondsVisible(false);
    c.Interval().setWorkDaysCaption("Arbeitstage");
    c.Interval().setWorkDayCaption("Arbeitstag");
    c.Interval().setWorkDaysVisible(true);
    c.Interval().setYearsCaption("Jahre");
    c.Interval().setYearCaption("Jahr");
    c.Interval().setYearsVisible(false);
    // The Counter's interval flags are given the same values as the Interval*Visible elements
    // above, so only WorkDays is true. Snapshot reports these flags as separate Counter.Interval*
    // entries, which must agree with the loaded record.
    c.Counter().setIntervalYears(false);
    c.Counter().setIntervalMonths(false);
    c.Counter().setIntervalDays(false);
    c.Counter().setIntervalWorkDays(true);
    c.Counter().setIntervalHours(false);
    c.Counter().setIntervalMinutes(false);
    c.Counter().setIntervalSeconds(false);
    c.setMode(3);
    c.StatusBar().setOptionIconVisible(false);
    c.Counter().setSaveFileName("/tmp/export/status.html");
    // SaveFormat is taken as text ("3"), not as a number, and Snapshot reports it as text as well.
    c.Counter().setSaveFormat("3");
    c.Counter().setSaveToFile(true);
    c.StatusBar().setSoundIconVisible(false);
    c.StatusBar().setVisible(false);
    c.StatusBar().setURLVisible(true);
    c.StatusBar().setURLCaption("Our Site");
    c.StatusBar().setURL("http://our.example/");
    c.Interval().setBackColor(15);
    c.Interval().setFont("Verdana");
    c.Interval().setFontsize(20.0f);
    c.Interval().setFontItalic(-1);
    c.Interval().setFontBold(-1);
    c.Interval().setForeColor(16);
    c.Interval().setVisible(false);
    c.Interval().setBorder(true);
    c.IntervalCaption().setBackColor(17);
    c.IntervalCaption().setFont("Tahoma");
    c.IntervalCaption().setFontsize(9.0f);
    c.IntervalCaption().setFontItalic(-1);
    c.IntervalCaption().setFontBold(-1);
    c.IntervalCaption().setForeColor(18);
    c.IntervalCaption().setVisible(false);
    c.IntervalCaption().setBorder(true);
    c.setPopUpMenuVisible(false);
    c.setChangeLayoutMenuVisible(false);
    c.setChangeIntervalMenuVisible(false);
    // The timer string is stored as given, including its leading "=".
    c.setTimerString("=1d2h3n4s");
    c.setCountdownFileName("Test.QCD");
    c.setCountdownType(9);
    c.setViewFormat(7);
    c.setIntervalPosition(3);
    // Version is last in the table and is set on the Template part.
    c.Template().setVersion("5.1.0");
}

// Every member the record carries (and those that follow from it), as "name=value" texts.
inline std::vector<std::string> Snapshot(const orv::clsCountdown& c) {
    // The entries are in a fixed order, so two snapshots can be compared as whole vectors and the
    // first differing line names the member.
    std::vector<std::string> s;
    const auto add = [&](const std::string& name, const std::string& value) { s.push_back(name + "=" + value); };
    // Booleans, numbers and floats are converted through the platform's own text converters, so a
    // failure message shows each value the way the program writes it.
    const auto b = [](bool v) { return platform::BoolToText(v); };
    // Every integer getter is widened to int64 here, so one converter serves ids, colours,
    // positions and the -1 font flags alike.
    const auto n = [](std::int64_t v) { return platform::IntToText(v); };
    const auto f = [](float v) { return platform::SingleToText(v); };
    add("CountdownId", n(c.CountdownId()));
    add("CountdownName", c.CountdownName());
    add("CountdownFileName", c.CountdownFileName());
    add("CountdownType", n(c.CountdownType()));
    add("ViewFormat", n(c.ViewFormat()));
    add("IntervalPosition", n(c.IntervalPosition()));
    add("Mode", n(c.Mode()));
    add("TimerString", c.TimerString());
    add("BackgroundBackColor", n(c.BackgroundBackColor()));
    add("BackgroundForeColor", n(c.BackgroundForeColor()));
    add("PopUpMenuVisible", b(c.PopUpMenuVisible()));
    add("ChangeLayoutMenuVisible", b(c.ChangeLayoutMenuVisible()));
    add("ChangeIntervalMenuVisible", b(c.ChangeIntervalMenuVisible()));
    add("Form.Top", n(c.Form().Top()));
    add("Form.Height", n(c.Form().Height()));
    add("Form.Width", n(c.Form().Width()));
    add("Form.Left", n(c.Form().Left()));
    add("Form.State", n(c.Form().State()));
    add("Counter.AlarmSound", b(c.Counter().AlarmSound()));
    add("Counter.AlarmFileName", c.Counter().AlarmFileName());
    add("Counter.CountDirection", n(c.Counter().CountDirection()));
    // The event date is compared through its ISO text, which carries the seconds; 18:30:00 from
    // SetEveryValue prints the same as the loaded date.
    add("Counter.EventDate", platform::ToIsoText(c.Counter().EventDate()));
    add("Counter.SaveFileName", c.Counter().SaveFileName());
    add("Counter.SaveFormat", c.Counter().SaveFormat());
    add("Counter.SaveToFile", b(c.Counter().SaveToFile()));
    add("Counter.IntervalYears", b(c.Counter().IntervalYears()));
    add("Counter.IntervalMonths", b(c.Counter().IntervalMonths()));
    add("Counter.IntervalDays", b(c.Counter().IntervalDays()));
    add("Counter.IntervalWorkDays", b(c.Counter().IntervalWorkDays()));
    add("Counter.IntervalHours", b(c.Counter().IntervalHours()));
    add("Counter.IntervalMinutes", b(c.Counter().IntervalMinutes()));
    add("Counter.IntervalSeconds", b(c.Counter().IntervalSeconds()));
    add("Template.ContactEmail", c.Template().ContactEmail());
    add("Template.ContactURL", c.Template().ContactURL());
    add("Template.Copyright", c.Template().Copyright());
    add("Template.Credit", c.Template().Credit());
    add("Template.Description", c.Template().Description());
    add("Template.Version", c.Template().Version());
    add("StatusBar.Visible", b(c.StatusBar().Visible()));
    add("StatusBar.URLVisible", b(c.StatusBar().URLVisible()));
    add("StatusBar.URLCaption", c.StatusBar().URLCaption());
    add("StatusBar.URL", c.StatusBar().URL());
    add("StatusBar.CurrentTimeVisible", b(c.StatusBar().CurrentTimeVisible()));
    add("StatusBar.OptionIconVisible", b(c.StatusBar().OptionIconVisible()));
    add("StatusBar.SoundIconVisible", b(c.StatusBar().SoundIconVisible()));
    add("AdvertiserLogo.BackColor", n(c.AdvertiserLogo().BackColor()));
    add("AdvertiserLogo.Border", b(c.AdvertiserLogo().Border()));
    add("AdvertiserLogo.FileName", c.AdvertiserLogo().FileName());
    add("AdvertiserLogo.Visible", b(c.AdvertiserLogo().Visible()));
    // The generic part parameter lets one lambda list the shared look members (colours, font,
    // size, italic, bold, visible, border) of any part that has these getters. Each caller adds
    // the part's own members after it.
    const auto style = [&](const std::string& p, auto& part) {
        add(p + ".BackColor", n(part.BackColor()));
        add(p + ".ForeColor", n(part.ForeColor()));
        add(p + ".Font", part.Font());
        add(p + ".Fontsize", f(part.Fontsize()));
        add(p + ".FontItalic", n(part.FontItalic()));
        add(p + ".FontBold", n(part.FontBold()));
        add(p + ".Visible", b(part.Visible()));
        add(p + ".Border", b(part.Border()));
    };
    // OrvaneEvent is the part that SetEveryValue styles through OrvaneEvent(), so its Caption
    // entry must match the record's EventCaption text.
    style("OrvaneEvent", c.OrvaneEvent());
    add("OrvaneEvent.Caption", c.OrvaneEvent().Caption());
    style("EventDate", c.EventDate());
    add("EventDate.Format", c.EventDate().Format());
    style("EventImage", c.EventImage());
    add("EventImage.FileName", c.EventImage().FileName());
    add("EventImage.Pos", n(c.EventImage().Pos()));
    add("EventImage.Width", f(c.EventImage().Width()));
    add("EventImage.Height", f(c.EventImage().Height()));
    // Builds on style, then adds the seven unit visibility flags and each unit's plural and
    // singular captions, in a fixed order.
    const auto units = [&](const std::string& p, auto& part) {
        style(p, part);
        add(p + ".YearsVisible", b(part.YearsVisible()));
        add(p + ".MonthsVisible", b(part.MonthsVisible()));
        add(p + ".DaysVisible", b(part.DaysVisible()));
        add(p + ".WorkDaysVisible", b(part.WorkDaysVisible()));
        add(p + ".HoursVisible", b(part.HoursVisible()));
        add(p + ".MinutesVisible", b(part.MinutesVisible()));
        add(p + ".SecondsVisible", b(part.SecondsVisible()));
        add(p + ".YearsCaption", part.YearsCaption());
        add(p + ".YearCaption", part.YearCaption());
        add(p + ".MonthsCaption", part.MonthsCaption());
        add(p + ".MonthCaption", part.MonthCaption());
        add(p + ".DaysCaption", part.DaysCaption());
        add(p + ".DayCaption", part.DayCaption());
        add(p + ".WorkDaysCaption", part.WorkDaysCaption());
        add(p + ".WorkDayCaption", part.WorkDayCaption());
        add(p + ".HoursCaption", part.HoursCaption());
        add(p + ".HourCaption", part.HourCaption());
        add(p + ".MinutesCaption", part.MinutesCaption());
        add(p + ".MinuteCaption", part.MinuteCaption());
        add(p + ".SecondsCaption", part.SecondsCaption());
        add(p + ".SecondCaption", part.SecondCaption());
    };
    // The Interval part carries the German captions and the WorkDays-only visibility set by
    // SetEveryValue.
    units("Interval", c.Interval());
    // IntervalCaption is listed with the same unit entries. Its captions and unit flags, which
    // SetEveryValue never sets, are compared too, so any change to their defaults shows up in a
    // comparison.
    units("IntervalCaption", c.IntervalCaption());
    // The vector is returned by value, and each call builds a fresh snapshot from the countdown's
    // current state.
    return s;
}

}  // namespace recordfixture
