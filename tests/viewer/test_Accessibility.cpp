// What a screen reader reads of the viewer's windows: the accessibility tree Qt hands to it,
// walked through Qt's own interfaces of the real windows (the countdown window with its status
// bar, the alarm window, the caption and date dialogs), with the role, name, value and
// description of each object.
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <functional>
#include <string>
#include <vector>

#include "CommandsFixture.h"
#include "display/ElasticPanel.h"
#include "display/frmAlarm.h"
#include "platform/Services.h"
#include "viewer/frmDateTimePickerViewer.h"
#include "viewer/frmEventCaptionViewer.h"

namespace {

using namespace viewertest;
using platform::Date;

// Every object below `root` (itself excluded), depth first.
std::vector<QAccessibleInterface*> Descendants(QAccessibleInterface* root) {
    std::vector<QAccessibleInterface*> out;
    const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* child = node->child(i);
            if (!child) continue;
            out.push_back(child);
            walk(child);
        }
    };
    walk(root);
    return out;
}

std::string Text(QAccessibleInterface* iface, QAccessible::Text t) { return iface->text(t).toStdString(); }

// The one object below the window with this name; null (and a failure) when there is none or more.
QAccessibleInterface* Named(QWidget& window, const std::string& name) {
    QAccessibleInterface* found = nullptr;
    int count = 0;
    for (QAccessibleInterface* iface : Descendants(QAccessible::queryAccessibleInterface(&window)))
        if (Text(iface, QAccessible::Name) == name) {
            found = iface;
            ++count;
        }
    EXPECT_EQ(count, 1) << "objects named \"" << name << "\"";
    return count == 1 ? found : nullptr;
}

class AccessibilityTest : public CommandsTest {};

TEST_F(AccessibilityTest, EveryPanelOfTheWindowIsReadAsItsNameAndItsShownText) {
    templatebuilder::TemplateSpec spec;
    spec.caption = "Kitchen";
    spec.eventDate = Date::FromParts(2026, 6, 16, 12);  // 15 days from the clock's now
    spec.logo = SourceAssets() / "template-sources" / "Logo.png";
    Open(spec);
    window->show();

    // A number is named by the unit the window shows beside it.
    QAccessibleInterface* days = Named(*window, "Days");
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(days->role(), QAccessible::StaticText);
    EXPECT_EQ(Text(days, QAccessible::Value), "15");
    // The bridge to the desktop's screen reader reads a text through the text interface.
    ASSERT_NE(days->textInterface(), nullptr);
    EXPECT_EQ(days->textInterface()->text(0, days->textInterface()->characterCount()).toStdString(), "15");
    const struct {
        const char* name;
        std::string value;
    } panels[] = {
        {"Event caption", "Kitchen"},
        {"Event date", window->c1eEventDate().Caption()},
        {"Hours", "0"},
    };
    for (const auto& p : panels) {
        SCOPED_TRACE(p.name);
        QAccessibleInterface* iface = Named(*window, p.name);
        ASSERT_NE(iface, nullptr);
        EXPECT_NE(p.value, "");
        EXPECT_EQ(Text(iface, QAccessible::Value), p.value);
    }
    // The logo shows a picture and no text.
    QAccessibleInterface* logo = Named(*window, "Logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->role(), QAccessible::Graphic);
    // No panel goes unnamed.
    for (orv::ElasticPanel* panel : window->Panels())
        EXPECT_NE(Text(QAccessible::queryAccessibleInterface(panel), QAccessible::Name), "") << panel->objectName().toStdString();

    // The status bar: the sound icon, and the clock's date and time with the text they show.
    EXPECT_NE(Named(*window, "Play Sound"), nullptr);
    QAccessibleInterface* date = Named(*window, "Date");
    QAccessibleInterface* time = Named(*window, "Time");
    ASSERT_TRUE(date && time);
    EXPECT_EQ(Text(date, QAccessible::Value), platform::locale().ShortDate(platform::Now()));
    EXPECT_EQ(Text(time, QAccessible::Value), platform::locale().LongTime(platform::Now()));
    ASSERT_NE(time->textInterface(), nullptr);
    EXPECT_EQ(time->textInterface()->text(0, time->textInterface()->characterCount()).toStdString(),
              platform::locale().LongTime(platform::Now()));
}

TEST_F(AccessibilityTest, TheAlarmWindowIsAnAlertWithItsMessage) {
    templatebuilder::TemplateSpec spec;
    spec.sound = SourceAssets() / "Alarm.wav";
    Open(spec);
    // The sound fails: the window says why on two lines.
    services.sound.succeed = false;
    window->MenuItem("popMenuPlayAlarm").trigger();
    orv::frmAlarm* alarm = orv::frmAlarm::Loaded();
    ASSERT_NE(alarm, nullptr);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(alarm);
    EXPECT_EQ(iface->role(), QAccessible::AlertMessage);
    const std::string message = Text(iface, QAccessible::Description);
    EXPECT_EQ(message.rfind("You have reached your Event\nIt is now\n", 0), 0u) << message;
    EXPECT_EQ(Text(iface, QAccessible::Value), message);
    QAccessibleInterface* error = QAccessible::queryAccessibleInterface(&alarm->lblErr());
    EXPECT_EQ(Text(error, QAccessible::Name),
              "The alarm sound could not be played.\n" + services.sound.error);
    alarm->Command1().click();
}

TEST_F(AccessibilityTest, TheDialogsAndTheirFieldsAreNamed) {
    Open();
    orv::frmEventCaptionViewer::Open(*window);
    orv::frmEventCaptionViewer* caption = orv::frmEventCaptionViewer::Loaded();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(Text(QAccessible::queryAccessibleInterface(caption), QAccessible::Name), "Event Caption");
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(&caption->txtEventCaption());
    EXPECT_EQ(field->role(), QAccessible::EditableText);
    EXPECT_EQ(Text(field, QAccessible::Name), "Event Caption");
    caption->cmdCancel().click();

    orv::frmDateTimePickerViewer::Open(*window);
    orv::frmDateTimePickerViewer* date = orv::frmDateTimePickerViewer::Loaded();
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(Text(QAccessible::queryAccessibleInterface(date), QAccessible::Name), "Event Date & Time");
    QAccessibleInterface* time = QAccessible::queryAccessibleInterface(&date->dteEventTime());
    EXPECT_EQ(Text(time, QAccessible::Name), "Event Time:");
    EXPECT_EQ(Text(time, QAccessible::Description), "Select Target Time");
    date->cmdCancel().click();
}

}  // namespace
