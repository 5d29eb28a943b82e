// What a screen reader reads of the viewer's windows: the accessibility tree Qt hands to it,
// walked through Qt's own interfaces of the real windows (the countdown window with its status
// bar and timer tool bar, the alarm window, the caption and date dialogs, Startup Options, the
// about box and the help window), with the role, name, value, description and actions of each
// object.
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimeEdit>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <string>
#include <vector>

#include "CommandsFixture.h"
#include "display/ElasticPanel.h"
#include "display/StatusBarPanels.h"
#include "display/ToolBarButtons.h"
#include "display/frmAlarm.h"
#include "model/clsTimer.h"
#include "platform/Services.h"
#include "viewer/frmDateTimePickerViewer.h"
#include "viewer/frmEventCaptionViewer.h"
#include "viewer/clsHelp.h"
#include "viewer/frmAbout.h"
#include "viewer/frmHelp.h"
#include "viewer/frmStartupWizard.h"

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

// The controls below the window that have no name: fields, texts, buttons, boxes and bars (the
// parts of a scroll area and the separators of a bar are no controls of their own).
std::vector<std::string> UnnamedControls(QWidget& window) {
    static const QList<QAccessible::Role> kControls = {
        QAccessible::EditableText, QAccessible::StaticText, QAccessible::Button,   QAccessible::ButtonMenu,
        QAccessible::CheckBox,     QAccessible::RadioButton, QAccessible::ComboBox, QAccessible::SpinBox,
        QAccessible::ToolBar,      QAccessible::StatusBar,   QAccessible::Document, QAccessible::Link};
    std::vector<std::string> out;
    for (QAccessibleInterface* iface : Descendants(QAccessible::queryAccessibleInterface(&window))) {
        if (iface->state().invisible || !kControls.contains(iface->role())) continue;
        if (Text(iface, QAccessible::Name).empty())
            out.push_back(iface->object() ? iface->object()->objectName().toStdString() : "?");
    }
    return out;
}

// The dialogs' fields without a caption of their own, and the help window's search line and page:
// each is named, by the label beside it where there is one.
TEST_F(AccessibilityTest, TheFieldsOfStartupOptionsAboutAndHelpAreNamed) {
    Open();
    window->show();
    orv::frmStartupWizard wizard(*window);
    wizard.Form_Load();
    wizard.show();
    const struct {
        QWidget* field;
        const char* name;
    } wizardFields[] = {{&wizard.txtOrvaneOnTheWebTemplateName(), "Template file"},
                        {&wizard.txtSaveToFileName(), "Save To is:"}};
    for (const auto& f : wizardFields) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(f.field);
        EXPECT_EQ(Text(iface, QAccessible::Name), f.name);
        EXPECT_EQ(iface->role(), QAccessible::EditableText);
    }
    EXPECT_EQ(UnnamedControls(wizard), std::vector<std::string>{});
    wizard.close();

    orv::frmAbout about(window.get());
    about.Form_Load();
    about.show();
    QAccessibleInterface* address = Named(about, "Mailing Address");
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->object(), static_cast<QObject*>(&about.txtMailingAddress()));
    EXPECT_EQ(UnnamedControls(about), std::vector<std::string>{});
    about.close();

    orv::clsHelp().Contents((SourceAssets() / "help").string(), window.get());
    orv::frmHelp* help = orv::frmHelp::Loaded();
    ASSERT_NE(help, nullptr);
    QAccessibleInterface* search = Named(*help, "Search the help");
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->object(), static_cast<QObject*>(&help->SearchLine()));
    EXPECT_EQ(Text(search, QAccessible::Description), "Search the help: type words and press Enter");
    QAccessibleInterface* page = Named(*help, "Help page");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->object(), static_cast<QObject*>(&help->Browser()));
    EXPECT_EQ(UnnamedControls(*help), std::vector<std::string>{});
    help->close();
}

// The viewer's bars are named; the amount buttons' menus open through the show-menu action, and
// the status bar's commands are buttons whose press action runs them.
TEST_F(AccessibilityTest, TheBarsAreNamedAndTheirCommandsHaveActions) {
    templatebuilder::TemplateSpec spec;
    spec.mode = 2;
    Open(spec);
    window->show();
    QAccessibleInterface* toolbar = Named(*window, "Timer Toolbar");
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->role(), QAccessible::ToolBar);
    QAccessibleInterface* status = Named(*window, "Status Bar");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->role(), QAccessible::StatusBar);
    EXPECT_EQ(UnnamedControls(*window), std::vector<std::string>{});

    // The D button: pressed, it adds a day; its menu opens by the action.
    QToolBar& bar = window->tbrTimerBar();
    QAccessibleInterface* d =
        QAccessible::queryAccessibleInterface(bar.widgetForAction(&orv::ToolBarButton(bar, "DAmount")));
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->actionInterface(), nullptr);
    EXPECT_EQ(Text(d, QAccessible::Name), "0 D :+");
    EXPECT_TRUE(d->state().hasPopup);
    const QStringList actions = d->actionInterface()->actionNames();
    EXPECT_TRUE(actions.contains(QAccessibleActionInterface::pressAction())) << actions.join(',').toStdString();
    EXPECT_TRUE(actions.contains(QAccessibleActionInterface::showMenuAction())) << actions.join(',').toStdString();
    d->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(window->Countdown().Timer().Days(), 1);
    EXPECT_EQ(viewertest::MenuOpenedBy(
                  [&] { d->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction()); }),
              "DAmountMenu");

    // The maker's site: a button named by its text, whose press opens the site.
    QAccessibleInterface* site = Named(*window, std::string(orv::kMakerSite));
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->role(), QAccessible::Button);
    ASSERT_NE(site->actionInterface(), nullptr);
    EXPECT_TRUE(site->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    site->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(services.urls.opened, std::vector<std::string>{"https://www.orvane-chronelle.example/"});
    // The clock's label runs nothing: static text.
    EXPECT_EQ(Named(*window, "Current Time:")->role(), QAccessible::StaticText);
}

}  // namespace
