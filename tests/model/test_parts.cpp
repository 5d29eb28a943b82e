// The settings classes of the display elements, the interval panels, the template descriptor,
// the window geometry and the scale factors.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fakes/FakeServices.h"
#include "fakes/FakeStorage.h"
#include "fakes/RecordingNotifier.h"
#include "fakes/TestSupport.h"
#include "model/clsAdvertiserLogo.h"
#include "model/clsEvent.h"
#include "model/clsEventDate.h"
#include "model/clsEventImage.h"
#include "model/clsForm.h"
#include "model/clsInterval.h"
#include "model/clsIntervalCaption.h"
#include "model/clsResolution.h"
#include "model/clsStatusBar.h"
#include "model/clsTemplate.h"
#include "platform/RunTimeError.h"
#include "support/Globals.h"

namespace {

using Names = std::vector<std::string>;

// Records the names of the events an object raises, in order.
struct Recorder {
    // Names of every attached event of one object, in the order they were raised, so a single list
    // can check both which events fired and their order.
    Names names;
    std::function<void()> onEvent;  // runs inside each raise, after the name is noted
    // The handler captures this, so the Recorder must outlive every raise of the event it is
    // attached to. The name is copied into the handler, so the caller's string need not live on.
    void Attach(platform::Event<>& ev, std::string name) {
        ev.connect([this, name] {
            names.push_back(name);
            if (onEvent) onEvent();
        });
    }
};

// Each overload connects the events whose names the setter table expects. An event left unattached
// here would never appear in the records, so a row could not detect it being raised.
void AttachAll(orv::clsEvent& o, Recorder& r) { r.Attach(o.events.DataChanged, "DataChanged"); }
void AttachAll(orv::clsEventDate& o, Recorder& r) {
    r.Attach(o.events.DataChanged, "DataChanged");
    r.Attach(o.events.DateChanged, "DateChanged");
}
void AttachAll(orv::clsStatusBar& o, Recorder& r) { r.Attach(o.events.DataChanged, "DataChanged"); }
void AttachAll(orv::clsAdvertiserLogo& o, Recorder& r) {
    r.Attach(o.events.DataChanged, "DataChanged");
    r.Attach(o.events.FileNameChanged, "FileNameChanged");
}
void AttachAll(orv::clsEventImage& o, Recorder& r) {
    r.Attach(o.events.DataChanged, "DataChanged");
    r.Attach(o.events.FileNameChanged, "FileNameChanged");
}
// Serves both clsInterval and clsIntervalCaption through their common base, which is why
// AddIntervalCases can use one template for the two classes.
void AttachAll(orv::IntervalPanelSettings& o, Recorder& r) {
    r.Attach(o.events.DataChanged, "DataChanged");
    r.Attach(o.events.YearsDataChanged, "YearsDataChanged");
    r.Attach(o.events.MonthsDataChanged, "MonthsDataChanged");
    r.Attach(o.events.WorkDaysDataChanged, "WorkDaysDataChanged");
    r.Attach(o.events.DaysDataChanged, "DaysDataChanged");
    r.Attach(o.events.HoursDataChanged, "HoursDataChanged");
    r.Attach(o.events.MinutesDataChanged, "MinutesDataChanged");
    r.Attach(o.events.SecondsDataChanged, "SecondsDataChanged");
}
void AttachAll(orv::clsTemplate& o, Recorder& r) { r.Attach(o.events.FileNameChanged, "FileNameChanged"); }
void AttachAll(orv::clsForm& o, Recorder& r) { r.Attach(o.events.FormSizeChanged, "FormSizeChanged"); }

// One row of the setter table: on a new object the member holds `initial`; setting `initial`
// again raises nothing; setting `other` raises `onChange` (exactly, in order) and the getter
// returns it, also inside the first handler; setting `other` once more raises nothing.
// A member that stores without comparing has an empty `onChange`.
struct SetterCase {
    // Becomes the gtest test name through CaseName, so it must be unique in the table and use only
    // letters, digits and underscores.
    std::string label;
    // Takes the row itself rather than capturing the label, because AddIntervalCases rewrites
    // labels after the row is built and the trace must show the final name.
    std::function<void(const SetterCase&)> run;
};

// Each run builds a fresh default-constructed T, so rows never share state. V must support ==
// because every check compares with it.
template <class T, class V>
SetterCase Case(std::string label, std::function<void(T&, V)> set, std::function<V(const T&)> get, V initial, V other,
                Names onChange) {
    SetterCase c;
    c.label = std::move(label);
    c.run = [=](const SetterCase& self) {
        // Reads the label through self, so the rewritten interval labels appear in failure
        // messages.
        SCOPED_TRACE(self.label);
        T o;
        Recorder rec;
        AttachAll(o, rec);
        // A handler that reads the member sees the new value.
        std::vector<bool> seenNew;
        // Pushes one entry per raise, not just for the first one. A row expecting two events
        // therefore needs two true entries.
        rec.onEvent = [&] { seenNew.push_back(get(o) == other); };
        // The initial value is the one a brand-new object holds; a wrong default fails here before
        // any setter runs.
        EXPECT_TRUE(get(o) == initial);
        set(o, initial);
        EXPECT_EQ(rec.names, Names{}) << "same value as the initial one";
        set(o, other);
        EXPECT_EQ(rec.names, onChange) << "changed value";
        EXPECT_TRUE(get(o) == other);
        // For example, DaysVisible expects {"DaysDataChanged", "DataChanged"}, so this requires
        // {true, true}.
        EXPECT_EQ(seenNew, std::vector<bool>(onChange.size(), true));
        // Only the names are cleared. seenNew has already been checked, and the last set should
        // raise nothing, so nothing else would be pushed to it.
        rec.names.clear();
        set(o, other);
        EXPECT_EQ(rec.names, Names{}) << "same value again";
        EXPECT_TRUE(get(o) == other);
    };
    return c;
}

// Stringizes the type and member into the label, for example "clsEvent_Border", and calls
// setBorder and Border(). The trailing arguments become the expected event names; leaving them out
// means the setter must raise nothing.
#define PROP(T, M, V, init, other, ...)                                                                     \
    Case<T, V>(#T "_" #M, [](T& obj, V value) { obj.set##M(value); }, [](const T& obj) -> V { return obj.M(); }, init, other, \
               Names{__VA_ARGS__})

using orv::clsAdvertiserLogo;
using orv::clsEvent;
using orv::clsEventDate;
using orv::clsEventImage;
using orv::clsForm;
using orv::clsInterval;
using orv::clsIntervalCaption;
using orv::clsStatusBar;
using orv::clsTemplate;
using Str = std::string;
using I16 = std::int16_t;
using I32 = std::int32_t;

// One shared non-null picture that every use sets, so the table can tell a stored picture from the
// null default.
const auto kPicture = std::make_shared<const int>(7);

template <class T>
void AddIntervalCases(std::vector<SetterCase>& cases, const std::string& className) {
    // The index where this class's rows begin, so the relabelling loop touches only the rows added
    // by this call.
    const std::size_t first = cases.size();
    // The six unit flags start on; a caption differing only in letter case is a change.
    cases.push_back(PROP(T, Border, bool, false, true, "DataChanged"));
    // DaysVisible is the only unit flag that raises DataChanged as well, after its unit event.
    // WorkDaysVisible, on the next line, raises nothing at all.
    cases.push_back(PROP(T, DaysVisible, bool, true, false, "DaysDataChanged", "DataChanged"));
    cases.push_back(PROP(T, WorkDaysVisible, bool, false, true));
    cases.push_back(PROP(T, HoursVisible, bool, true, false, "HoursDataChanged"));
    cases.push_back(PROP(T, MinutesVisible, bool, true, false, "MinutesDataChanged"));
    cases.push_back(PROP(T, MonthsVisible, bool, true, false, "MonthsDataChanged"));
    cases.push_back(PROP(T, SecondsVisible, bool, true, false, "SecondsDataChanged"));
    cases.push_back(PROP(T, YearsVisible, bool, true, false, "YearsDataChanged"));
    // All captions start empty, and each one raises only the event of its own unit, both the
    // plural and the singular form.
    cases.push_back(PROP(T, YearsCaption, Str, "", "Years", "YearsDataChanged"));
    cases.push_back(PROP(T, YearCaption, Str, "", "Year", "YearsDataChanged"));
    cases.push_back(PROP(T, MonthsCaption, Str, "", "Months", "MonthsDataChanged"));
    cases.push_back(PROP(T, MonthCaption, Str, "", "Month", "MonthsDataChanged"));
    cases.push_back(PROP(T, DaysCaption, Str, "", "Days", "DaysDataChanged"));
    cases.push_back(PROP(T, DayCaption, Str, "", "Day", "DaysDataChanged"));
    cases.push_back(PROP(T, WorkDaysCaption, Str, "", "Work Days", "WorkDaysDataChanged"));
    cases.push_back(PROP(T, WorkDayCaption, Str, "", "Work Day", "WorkDaysDataChanged"));
    cases.push_back(PROP(T, HoursCaption, Str, "", "Hours", "HoursDataChanged"));
    cases.push_back(PROP(T, HourCaption, Str, "", "Hour", "HoursDataChanged"));
    cases.push_back(PROP(T, MinutesCaption, Str, "", "Minutes", "MinutesDataChanged"));
    cases.push_back(PROP(T, MinuteCaption, Str, "", "Minute", "MinutesDataChanged"));
    cases.push_back(PROP(T, SecondsCaption, Str, "", "Seconds", "SecondsDataChanged"));
    cases.push_back(PROP(T, SecondCaption, Str, "", "Second", "SecondsDataChanged"));
    // The literal does not fit in a signed 32-bit int, hence the cast. The row checks that a value
    // with the top bit set is stored and compared correctly.
    cases.push_back(PROP(T, BackColor, I32, 0, static_cast<I32>(0x80000005u), "DataChanged"));
    cases.push_back(PROP(T, ForeColor, I32, 0, 0x00FF00, "DataChanged"));
    cases.push_back(PROP(T, Font, Str, "", "Arial", "DataChanged"));
    cases.push_back(PROP(T, Fontsize, float, 0.0f, 8.0f, "DataChanged"));
    cases.push_back(PROP(T, FontItalic, I16, 0, -1, "DataChanged"));
    cases.push_back(PROP(T, FontBold, I16, 0, -1, "DataChanged"));
    cases.push_back(PROP(T, Visible, bool, false, true, "DataChanged"));
    // Inside the template, #T stringizes to "T", giving labels such as "T_Border". Dropping the
    // first character and prefixing the class name turns that into "clsInterval_Border".
    for (std::size_t i = first; i < cases.size(); ++i) cases[i].label = className + cases[i].label.substr(1);
}

// Built once, when the parameterized suite below is registered. Every row is an independent
// closure.
std::vector<SetterCase> AllSetterCases() {
    std::vector<SetterCase> cases;
    // clsEvent
    cases.push_back(PROP(clsEvent, Border, bool, false, true, "DataChanged"));
    cases.push_back(PROP(clsEvent, Caption, Str, "", "New Event Countdown", "DataChanged"));
    cases.push_back(PROP(clsEvent, BackColor, I32, 0, static_cast<I32>(0x80000005u), "DataChanged"));
    cases.push_back(PROP(clsEvent, ForeColor, I32, 0, 0x0000FF, "DataChanged"));
    cases.push_back(PROP(clsEvent, Font, Str, "", "Arial", "DataChanged"));
    cases.push_back(PROP(clsEvent, Fontsize, float, 0.0f, 12.0f, "DataChanged"));
    cases.push_back(PROP(clsEvent, FontItalic, I16, 0, -1, "DataChanged"));
    cases.push_back(PROP(clsEvent, FontBold, I16, 0, -1, "DataChanged"));
    cases.push_back(PROP(clsEvent, Visible, bool, false, true, "DataChanged"));
    // No expected names: setting a picture raises nothing and is not compared. The edge tests show
    // that a repeated or null picture is silent too.
    cases.push_back(PROP(clsEvent, Image, clsEvent::PictureRef, nullptr, kPicture));
    // clsEventDate: DateChanged is never raised
    cases.push_back(PROP(clsEventDate, Border, bool, false, true, "DataChanged"));
    cases.push_back(PROP(clsEventDate, Format, Str, "", "MMM dd, yyyy", "DataChanged"));
    cases.push_back(PROP(clsEventDate, Font, Str, "", "Arial", "DataChanged"));
    cases.push_back(PROP(clsEventDate, BackColor, I32, 0, 1, "DataChanged"));
    // A negative colour value must round-trip just like a positive one.
    cases.push_back(PROP(clsEventDate, ForeColor, I32, 0, -1, "DataChanged"));
    cases.push_back(PROP(clsEventDate, FontBold, I16, 0, -1, "DataChanged"));
    cases.push_back(PROP(clsEventDate, FontItalic, I16, 0, -1, "DataChanged"));
    cases.push_back(PROP(clsEventDate, Fontsize, float, 0.0f, 10.5f, "DataChanged"));
    cases.push_back(PROP(clsEventDate, Visible, bool, false, true, "DataChanged"));
    // clsStatusBar
    cases.push_back(PROP(clsStatusBar, Visible, bool, false, true, "DataChanged"));
    cases.push_back(PROP(clsStatusBar, URLVisible, bool, false, true, "DataChanged"));
    cases.push_back(PROP(clsStatusBar, URLCaption, Str, "", "Name Your Site", "DataChanged"));
    cases.push_back(PROP(clsStatusBar, URL, Str, "", "https://example.org", "DataChanged"));
    cases.push_back(PROP(clsStatusBar, SoundIconVisible, bool, false, true, "DataChanged"));
    cases.push_back(PROP(clsStatusBar, OptionIconVisible, bool, false, true, "DataChanged"));
    cases.push_back(PROP(clsStatusBar, CurrentTimeVisible, bool, false, true, "DataChanged"));
    // clsAdvertiserLogo: FileName raises FileNameChanged, never DataChanged
    cases.push_back(PROP(clsAdvertiserLogo, Border, bool, false, true, "DataChanged"));
    cases.push_back(PROP(clsAdvertiserLogo, Visible, bool, false, true, "DataChanged"));
    cases.push_back(PROP(clsAdvertiserLogo, BackColor, I32, 0, 0x123456, "DataChanged"));
    cases.push_back(PROP(clsAdvertiserLogo, FileName, Str, "", "Logo.jpg", "FileNameChanged"));
    // clsEventImage: Pos stores without an event
    cases.push_back(PROP(clsEventImage, Border, bool, false, true, "DataChanged"));
    cases.push_back(PROP(clsEventImage, BackColor, I32, 0, 0x123456, "DataChanged"));
    cases.push_back(PROP(clsEventImage, Font, Str, "", "Arial", "DataChanged"));
    cases.push_back(PROP(clsEventImage, ForeColor, I32, 0, 0x654321, "DataChanged"));
    cases.push_back(PROP(clsEventImage, FontBold, I16, 0, -1, "DataChanged"));
    cases.push_back(PROP(clsEventImage, FontItalic, I16, 0, -1, "DataChanged"));
    cases.push_back(PROP(clsEventImage, Fontsize, float, 0.0f, 10.0f, "DataChanged"));
    cases.push_back(PROP(clsEventImage, FileName, Str, "", "Party.qmf", "FileNameChanged"));
    cases.push_back(PROP(clsEventImage, Pos, I16, 0, 9));
    cases.push_back(PROP(clsEventImage, Width, float, 0.0f, 320.0f, "DataChanged"));
    cases.push_back(PROP(clsEventImage, Height, float, 0.0f, 240.0f, "DataChanged"));
    cases.push_back(PROP(clsEventImage, Visible, bool, false, true, "DataChanged"));
    // clsInterval and clsIntervalCaption behave identically
    AddIntervalCases<clsInterval>(cases, "clsInterval");
    AddIntervalCases<clsIntervalCaption>(cases, "clsIntervalCaption");
    // clsTemplate: only FileName raises
    cases.push_back(PROP(clsTemplate, FileName, Str, "", "/t/Party.QC6", "FileNameChanged"));
    cases.push_back(PROP(clsTemplate, Dirty, bool, false, true));
    cases.push_back(PROP(clsTemplate, ContactEmail, Str, "", "a@b.c"));
    cases.push_back(PROP(clsTemplate, ContactURL, Str, "", "https://b.c"));
    cases.push_back(PROP(clsTemplate, Credit, Str, "", "credit"));
    cases.push_back(PROP(clsTemplate, Copyright, Str, "", "(c)"));
    cases.push_back(PROP(clsTemplate, Description, Str, "", "desc"));
    cases.push_back(PROP(clsTemplate, Version, Str, "", "0"));
    // A default-constructed Date is the initial value; a full date and time with seconds must be
    // stored and compared exactly.
    cases.push_back(PROP(clsTemplate, CreationDate, platform::Date, platform::Date{},
                     platform::Date::FromParts(2024, 5, 6, 9, 15, 42)));
    // clsForm: no setter raises; geometry is 32-bit
    cases.push_back(PROP(clsForm, Top, I32, 0, 70000));
    cases.push_back(PROP(clsForm, Height, I32, 0, -70000));
    cases.push_back(PROP(clsForm, Left, I32, 0, 40000));
    cases.push_back(PROP(clsForm, Width, I32, 0, 100000));
    cases.push_back(PROP(clsForm, State, I16, 0, 2));
    cases.push_back(PROP(clsForm, FormFileName, Str, "", "/x/Main.QFR"));
    cases.push_back(PROP(clsForm, LeftOpen, bool, false, true));
    cases.push_back(PROP(clsForm, UponOpenTop, I32, 0, 1));
    cases.push_back(PROP(clsForm, UponOpenHeight, I32, 0, 1));
    cases.push_back(PROP(clsForm, UponOpenLeft, I32, 0, 1));
    cases.push_back(PROP(clsForm, UponOpenWidth, I32, 0, 1));
    // -32768 is the lowest value accepted; IdIsSixteenBitsOfferedAsThirtyTwo checks the values
    // just outside the range.
    cases.push_back(PROP(clsForm, Id, I32, 0, -32768));
    return cases;
}

class SetterRule : public ::testing::TestWithParam<SetterCase> {};

// Passes the row to its own run function so the closure can read the row's final label.
TEST_P(SetterRule, ComparesStoresThenRaises) { GetParam().run(GetParam()); }

// gtest uses this string as the per-row test name, which is why labels must be unique.
std::string CaseName(const ::testing::TestParamInfo<SetterCase>& row) { return row.param.label; }

// Tests appear as Parts/SetterRule.ComparesStoresThenRaises/<label>, one for each row.
INSTANTIATE_TEST_SUITE_P(Parts, SetterRule, ::testing::ValuesIn(AllSetterCases()), CaseName);

// ---- edge cases the table does not show ------------------------------------------------------

TEST(SetterRule, TextsCompareExactlyLetterCaseIncluded) {
    clsEvent ev;
    Recorder rec;
    AttachAll(ev, rec);
    // The first call changes the caption from empty, and the second differs only in letter case.
    // Both count as changes, so DataChanged fires twice.
    ev.setCaption("New Event Countdown");
    ev.setCaption("new event countdown");
    EXPECT_EQ(rec.names, (Names{"DataChanged", "DataChanged"}));

    clsTemplate t;
    Recorder trec;
    AttachAll(t, trec);
    // File names get the same exact comparison: a path differing only in case raises
    // FileNameChanged again.
    t.setFileName("/a/Party.QC6");
    t.setFileName("/a/party.qc6");
    EXPECT_EQ(trec.names, (Names{"FileNameChanged", "FileNameChanged"}));
}

// Table rows with no events only show that resetting the same value is silent. This test adds that
// different values, including negative and null ones, are stored and also raise nothing.
TEST(SetterRule, UncomparedSettersStoreEveryValueSilently) {
    clsEventImage img;
    clsEvent ev;
    clsInterval iv;
    Recorder rec;
    AttachAll(img, rec);
    AttachAll(ev, rec);
    AttachAll(iv, rec);
    // Sets 9 twice and then -3. The getter must follow each value, so a negative position is kept
    // too.
    for (std::int16_t pos : {std::int16_t{9}, std::int16_t{9}, std::int16_t{-3}}) {
        img.setPos(pos);
        EXPECT_EQ(img.Pos(), pos);
    }
    ev.setImage(kPicture);
    ev.setImage(kPicture);
    // A null picture clears the stored one.
    ev.setImage(nullptr);
    EXPECT_EQ(ev.Image(), nullptr);
    for (bool b : {true, true, false}) {
        iv.setWorkDaysVisible(b);
        EXPECT_EQ(iv.WorkDaysVisible(), b);
    }
    // One Recorder watches all three objects, so an empty list means none of them raised anything.
    EXPECT_EQ(rec.names, Names{});
}

// The nested set raises HoursDataChanged inside the outer raise, so a second record appears. This
// handler then sets "Hour" again, which is now the same value, raises nothing, and ends the
// recursion.
TEST(SetterRule, HandlerMaySetFurtherMembersInsideTheRaise) {
    clsInterval iv;
    Recorder rec;
    AttachAll(iv, rec);
    iv.events.HoursDataChanged.connect([&] { iv.setHourCaption("Hour"); });
    iv.setHoursVisible(false);
    EXPECT_EQ(rec.names, (Names{"HoursDataChanged", "HoursDataChanged"}));
    EXPECT_EQ(iv.HourCaption(), "Hour");
}

TEST(IntervalPanels, NewObjectsHoldTheirInitialValues) {
    clsInterval a;
    clsIntervalCaption b;
    for (const orv::IntervalPanelSettings* o : {static_cast<const orv::IntervalPanelSettings*>(&a),
                                                 static_cast<const orv::IntervalPanelSettings*>(&b)}) {
        // On both panel classes all six unit flags start on, while WorkDaysVisible, Border and
        // Visible start off.
        EXPECT_TRUE(o->YearsVisible() && o->MonthsVisible() && o->DaysVisible() && o->HoursVisible() &&
                    o->MinutesVisible() && o->SecondsVisible());
        EXPECT_FALSE(o->WorkDaysVisible() || o->Border() || o->Visible());
        EXPECT_EQ(o->Font(), "");
        // The four captions are concatenated, so an empty result means every one of them is empty.
        EXPECT_EQ(o->YearsCaption() + o->YearCaption() + o->WorkDaysCaption() + o->SecondCaption(), "");
        EXPECT_EQ(o->BackColor(), 0);
        EXPECT_EQ(o->FontBold(), 0);
        EXPECT_EQ(o->Fontsize(), 0.0f);
    }
}

// ---- clsTemplate ------------------------------------------------------------------------------

TEST(clsTemplate, OpenTemplateUnpacksANamedFileThroughTheStorage) {
    // Having a FakeStorage in scope is what gives OpenTemplate a storage; the next test shows the
    // failure without one.
    fakes::FakeStorage storage;
    clsTemplate t;
    // An empty name is skipped before the storage is touched.
    t.OpenTemplate("");
    EXPECT_TRUE(storage.calls.empty());  // no name: nothing to unpack
    t.OpenTemplate("/t/Party.QC6");
    EXPECT_EQ(storage.calls, Names{"Unpack /t/Party.QC6"});
    // Opening leaves the template clean.
    EXPECT_FALSE(t.Dirty());
    EXPECT_EQ(t.FileName(), "");  // opening does not change the file shown
}

TEST(clsTemplate, OpenTemplateWithNoStorageInstalledFailsAsAMissingObject) {
    clsTemplate t;
    // ErrorOf yields the error number raised by the call. Without an installed storage this is
    // ObjectNotSet rather than a crash.
    EXPECT_EQ(fakes::ErrorOf([&] { t.OpenTemplate("/t/Party.QC6"); }), platform::err::ObjectNotSet);
}

// ---- clsForm ----------------------------------------------------------------------------------

class FormFixture : public ::testing::Test {
protected:
    // Points the global app-data path at a fresh temporary folder that already holds Temp, so form
    // file paths are predictable.
    void SetUp() override {
        std::filesystem::create_directories(dir_ / "Temp");
        savedAppData_ = orv::gsAppDataPath;
        orv::gsAppDataPath = dir_.string();
    }
    // Restores the saved global so that later tests see the path they had before.
    void TearDown() override {
        orv::gsAppDataPath = savedAppData_;
    }
    // Declared before dir_, so the folder exists by the time dir_ is initialised from it. Swapping
    // the two declarations would read an unconstructed member.
    fakes::TempFolder temp_{"orv_parts"};
    std::filesystem::path dir_ = temp_.path();
    std::string savedAppData_;
};

TEST_F(FormFixture, NameSetsThePositionFilePath) {
    clsForm f;
    f.setName("Main");
    EXPECT_EQ(f.Name(), "Main");
    // The path is the app-data path followed by /Temp/, the name and .QFR.
    EXPECT_EQ(f.FormFileName(), dir_.string() + "/Temp/Main.QFR");
}

// FormMoved compares Top, Left, Width and Height against the UponOpen values; State and LeftOpen
// play no part.
TEST(clsForm, FormMovedComparesOnlyTheFourGeometryValues) {
    clsForm f;
    f.setTop(100);
    f.setLeft(200);
    f.setWidth(70000);  // beyond 16 bits: kept whole
    f.setHeight(4800);
    f.setUponOpenTop(f.Top());
    f.setUponOpenHeight(f.Height());
    f.setUponOpenWidth(f.Width());
    f.setUponOpenLeft(f.Left());
    EXPECT_FALSE(f.FormMoved());
    f.setState(2);
    f.setLeftOpen(true);
    EXPECT_FALSE(f.FormMoved());
    // 70000 and 70001 differ only above 16 bits, so this shows the whole 32-bit values are
    // compared.
    f.setWidth(70001);
    EXPECT_TRUE(f.FormMoved());
    // Width is restored first, so Top alone triggers the second change.
    f.setWidth(70000);
    f.setTop(99);
    EXPECT_TRUE(f.FormMoved());
}

TEST(clsForm, ForceFormResizeRaisesEveryTime) {
    clsForm f;
    Recorder rec;
    AttachAll(f, rec);
    // Raised without any comparison, so each call gives one FormSizeChanged.
    f.ForceFormResize();
    f.ForceFormResize();
    EXPECT_EQ(rec.names, (Names{"FormSizeChanged", "FormSizeChanged"}));
}

TEST(clsForm, IdIsSixteenBitsOfferedAsThirtyTwo) {
    clsForm f;
    f.setId(32767);
    EXPECT_EQ(f.Id(), 32767);
    // 32768 and -32769 lie just outside the 16-bit range. Each must fail with Overflow and leave
    // the earlier 32767 in place.
    for (std::int32_t bad : {32768, -32769, 100000}) {
        try {
            f.setId(bad);
            ADD_FAILURE() << bad << " was accepted";
        } catch (const platform::RunTimeError& e) {
            EXPECT_EQ(e.Number(), platform::err::Overflow);
        }
    }
    EXPECT_EQ(f.Id(), 32767);
}

// FindByName sets the name and file path whatever storage returns, but takes the result as the Id
// only when it is positive.
TEST_F(FormFixture, FindByNameNamesTheFormAndKeepsOnlyAPositiveResultAsItsNumber) {
    fakes::FakeStorage storage;
    clsForm f;
    storage.formFindResult = -1;  // read
    EXPECT_EQ(f.FindByName("Main"), -1);
    EXPECT_EQ(f.Name(), "Main");
    EXPECT_EQ(f.FormFileName(), dir_.string() + "/Temp/Main.QFR");
    // A result of -1 leaves the Id at its initial 0.
    EXPECT_EQ(f.Id(), 0);
    storage.formFindResult = 7;
    EXPECT_EQ(f.FindByName("Other"), 7);
    EXPECT_EQ(f.Id(), 7);
    // Each lookup asks the storage exactly once.
    EXPECT_EQ(storage.calls, (Names{"FindForm", "FindForm"}));
}

TEST_F(FormFixture, UpdateTakesTheFirstWritesResultAsTheRecordNumberOnly) {
    fakes::FakeStorage storage;
    clsForm f;
    // The Id starts at 0, so the first write's result is taken even though it is negative.
    storage.formWriteResult = -1;
    f.Update();
    EXPECT_EQ(f.Id(), -1);
    storage.formWriteResult = 5;
    // The Id is already -1, not 0, so the result 5 is ignored, while the write itself still
    // happens.
    f.Update();  // a form with a number keeps it
    EXPECT_EQ(f.Id(), -1);
    EXPECT_EQ(storage.calls, (Names{"WriteForm", "WriteForm"}));
}

TEST_F(FormFixture, FormOperationsWithNoStorageInstalledFailAsAMissingObject) {
    clsForm f;
    // Both operations need the storage and fail in the same way without one.
    EXPECT_EQ(fakes::ErrorOf([&] { f.FindByName("Main"); }), platform::err::ObjectNotSet);
    EXPECT_EQ(fakes::ErrorOf([&] { f.Update(); }), platform::err::ObjectNotSet);
}

// ---- clsResolution ----------------------------------------------------------------------------

TEST(clsResolution, SFFontIsAlwaysOne) {
    orv::clsResolution r;
    // The font scale factor stays 1 whether or not screen size or pixel values are set.
    EXPECT_EQ(r.SFFont(), 1.0f);
    r.setTheScreenWidth(800);
    r.setXpixels(3);
    EXPECT_EQ(r.SFFont(), 1.0f);
}

TEST(clsResolution, ScaleFactorsOfTheWorkedExample) {
    fakes::FakeServices services;  // 1024 x 768 pixels at 15 twips a pixel: 15360 x 11520 twips
    orv::clsResolution r;
    r.setTheScreenWidth(800);
    r.setTheScreenHeight(600);
    // The results equal 1024 / 800 and 768 / 600, both 1.28, from the fake services' screen
    // against the 800 x 600 design size.
    EXPECT_FLOAT_EQ(r.ScaleFactorX(), 1.28f);
    EXPECT_FLOAT_EQ(r.ScaleFactorY(), 1.28f);
    // Ypixels reports the screen height in pixels supplied by FakeServices.
    EXPECT_EQ(r.Ypixels(), 768.0f);
}

TEST(clsResolution, ScaleFactorsFailWithoutAUsableDesignSize) {
    fakes::FakeServices services;
    struct Row {
        float width;
        long error;
    } rows[] = {{0.0f, 11}, {40000.0f, platform::err::Overflow}};
    for (const Row& row : rows) {
        orv::clsResolution r;
        r.setTheScreenWidth(row.width);
        // Height gets the same value as width, so both axes see the same bad size.
        r.setTheScreenHeight(row.width);
        // Both factors are checked for each row, and each one must throw.
        for (int axis = 0; axis < 2; ++axis) {
            try {
                if (axis == 0) r.ScaleFactorX();
                else r.ScaleFactorY();
                ADD_FAILURE() << "no error for " << row.width;
            } catch (const platform::RunTimeError& e) {
                EXPECT_EQ(e.Number(), row.error) << row.width;
            }
        }
    }
}

TEST(clsResolution, ScreenSizeRoundsHalfToEvenAndOverflows) {
    orv::clsResolution r;
    // Values are rounded half to even: 2.5 becomes 2 and 3.5 becomes 4.
    r.setTheScreenHeight(2.5f);
    EXPECT_EQ(r.TheScreenHeight(), 2.0f);
    r.setTheScreenHeight(3.5f);
    EXPECT_EQ(r.TheScreenHeight(), 4.0f);
    // Negative sizes are accepted and rounded as well, so -600.4 becomes -600.
    r.setTheScreenWidth(-600.4f);
    EXPECT_EQ(r.TheScreenWidth(), -600.0f);
    // A value too large to store throws and leaves the previous width unchanged.
    EXPECT_THROW(r.setTheScreenWidth(3.0e10f), platform::RunTimeError);
    EXPECT_EQ(r.TheScreenWidth(), -600.0f);
}

}  // namespace
