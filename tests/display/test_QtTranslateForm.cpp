/*
 * Tests orv::TranslateQtForm, which rewrites the texts of a Qt window through the global token
 * table for a language code, and orv::QtTranslatableForm, which exposes a window's controls by
 * collection name and index. The fixture sets the global language code to "FR" and fills a fresh
 * token table with entries that are each the English text plus " (fr)", then restores both globals
 * after every test. Each test builds a window of mixed widgets and menus, translates it once, and
 * checks which texts changed and which were left alone. The last test checks that unknown
 * properties, collections and indexes raise platform::RunTimeError.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/RunTimeError.h"
#include "display/QtTranslateForm.h"
#include "support/Globals.h"
#include "support/clsToken.h"
#include "support/clsTokens.h"
#include "support/modTranslation.h"

namespace {

// A widget of the program's own kind that answers for itself.
class OwnPanel : public QWidget, public orv::TranslatableWidget {
public:
    using QWidget::QWidget;
    std::string TranslationTypeName() const override { return "C1Elastic"; }
    // Only "Caption" and "ToolTipText" are answered; any other property raises NoSuchMember, which
    // is how the translation learns that a member does not exist.
    std::string TranslationText(const std::string& property) const override {
        if (property == "Caption") return caption;
        if (property == "ToolTipText") return tip;
        platform::Raise(platform::err::NoSuchMember);
    }
    void setTranslationText(const std::string& property, const std::string& value) override {
        if (property == "Caption") caption = value;
        else if (property == "ToolTipText") tip = value;
        else platform::Raise(platform::err::NoSuchMember);
    }
    // The caption starts with a text that has a French entry, while tip starts empty, so the test
    // expects the caption to change and tip to stay "".
    std::string caption = "Event Image";
    std::string tip;
};

// French for every text below, with the language code "FR"; any other text has no translation.
class TranslateFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The globals are saved before they are overwritten, so TearDown can put them back and
        // other tests in the process never see "FR" or this table.
        savedCode_ = orv::gsLanguageCode;
        savedToken_ = orv::gclsToken;
        orv::gsLanguageCode = "FR";
        orv::gclsToken = std::make_shared<orv::clsToken>();
        for (const char* english : {"Countdown", "Days", "Tip", "&Ok", "Name", "Loop", "Up", "Keep", "Inside",
                                    "Start", "Pause", "Pause the timer", "Add", "Remove", "Edit", "Edit tip", "&File",
                                    "&Close", "&Layout", "Layout &1", "Event Image", "Page"})
            orv::gclsToken->clsTokens().Add("FR", english, std::string(english) + " (fr)");
    }
    void TearDown() override {
        orv::gsLanguageCode = savedCode_;
        orv::gclsToken = savedToken_;
    }
    std::string savedCode_;
    std::shared_ptr<orv::clsToken> savedToken_;
};

// Builds the expected translation, for example Fr("&Ok") gives "&Ok (fr)", which is exactly the
// entry SetUp added for "&Ok".
QString Fr(const char* english) { return QString::fromUtf8(english) + " (fr)"; }

TEST_F(TranslateFormTest, PassesTheTextsOfEveryKindOfControl) {
    QWidget window;
    window.setWindowTitle("Countdown");
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel("Days");
    label->setToolTip("Tip");
    auto* ok = new QPushButton("&Ok");
    auto* edit = new QLineEdit("Name");
    auto* check = new QCheckBox("Loop");
    auto* radio = new QRadioButton("Up");
    auto* combo = new QComboBox;
    combo->addItem("Keep");
    auto* tabs = new QTabWidget;
    auto* page = new QWidget;
    auto* inside = new QLabel("Inside", page);
    tabs->addTab(page, "Page");
    auto* own = new OwnPanel;
    // This label shares the text "Loop" with the check box and is parented to the own panel, not
    // the window, so its translation shows that the walk reaches into the panel.
    auto* onPanel = new QLabel("Loop", own);  // a panel's controls are the window's
    for (QWidget* w : std::initializer_list<QWidget*>{label, ok, edit, check, radio, combo, tabs, own})
        layout->addWidget(w);

    orv::TranslateQtForm("FR", window);

    EXPECT_EQ(window.windowTitle(), Fr("Countdown"));
    EXPECT_EQ(label->text(), Fr("Days"));
    EXPECT_EQ(label->toolTip(), Fr("Tip"));
    EXPECT_EQ(ok->text(), Fr("&Ok"));
    EXPECT_EQ(edit->text(), Fr("Name"));
    EXPECT_EQ(check->text(), Fr("Loop"));
    EXPECT_EQ(radio->text(), Fr("Up"));
    // "Keep" has a French entry, so the unchanged item shows that combo items are skipped rather
    // than lacking a translation.
    EXPECT_EQ(combo->itemText(0), QString("Keep"));  // combo boxes keep their texts
    EXPECT_EQ(tabs->tabText(0), QString("Page"));     // so does the tab control
    EXPECT_EQ(inside->text(), Fr("Inside"));          // but not the controls on its pages
    EXPECT_EQ(own->caption, "Event Image (fr)");
    EXPECT_EQ(own->tip, "");
    EXPECT_EQ(onPanel->text(), Fr("Loop"));
}

TEST_F(TranslateFormTest, PassesToolBarButtonsTheirMenusStatusPanelsAndMenus) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new QToolBar;
    QAction* start = bar->addAction("Start");
    bar->addSeparator();
    QAction* pause = bar->addAction("Pause");
    pause->setToolTip("Pause the timer");
    auto* menu = new QMenu(&window);
    QAction* add = menu->addAction("Add");
    menu->addSeparator();
    QAction* remove = menu->addAction("Remove");
    pause->setMenu(menu);
    auto* status = new QStatusBar;
    auto* panel = new QLabel("Edit");
    panel->setToolTip("Edit tip");
    status->addWidget(panel);
    auto* menuBar = new QMenuBar;
    QMenu* file = menuBar->addMenu("&File");
    QAction* close = file->addAction("&Close");
    // This menu is parented to the window but attached to no bar or button, so its translation
    // shows that loose menus are found too.
    auto* popup = new QMenu("&Layout", &window);
    QAction* layout1 = popup->addAction("Layout &1");
    layout->setMenuBar(menuBar);
    layout->addWidget(bar);
    layout->addWidget(status);

    orv::TranslateQtForm("FR", window);

    EXPECT_EQ(start->text(), Fr("Start"));
    // A QAction with no tool tip of its own reports its text as the tool tip, so equality here
    // means no separate tool tip was set.
    EXPECT_EQ(start->toolTip(), start->text());  // a button without a tool tip keeps none of its own
    EXPECT_EQ(pause->text(), Fr("Pause"));
    EXPECT_EQ(pause->toolTip(), Fr("Pause the timer"));
    EXPECT_EQ(add->text(), Fr("Add"));
    EXPECT_EQ(remove->text(), Fr("Remove"));
    EXPECT_EQ(panel->text(), Fr("Edit"));
    EXPECT_EQ(panel->toolTip(), Fr("Edit tip"));
    EXPECT_EQ(file->title(), Fr("&File"));
    EXPECT_EQ(close->text(), Fr("&Close"));
    EXPECT_EQ(popup->title(), Fr("&Layout"));
    EXPECT_EQ(layout1->text(), Fr("Layout &1"));
}

TEST_F(TranslateFormTest, EnglishLeavesEveryTextAsItIs) {
    // The table holds no "EN" entries, so a translation that ran anyway would still leave these
    // texts unchanged.
    orv::gsLanguageCode = "EN";
    QWidget window;
    window.setWindowTitle("Countdown");
    auto* label = new QLabel("Days", &window);
    orv::TranslateQtForm("EN", window);
    EXPECT_EQ(window.windowTitle(), QString("Countdown"));
    EXPECT_EQ(label->text(), QString("Days"));
}

// This is a plain TEST without the fixture, so only the form's structure is checked. The window
// has one child label, so index 0 is valid and index 1 is past the end.
TEST(QtTranslatableForm, AnUnknownPropertyOrCollectionFailsAsTheRunTimeDoes) {
    QWidget window;
    new QLabel("x", &window);
    orv::QtTranslatableForm form(window);
    ASSERT_EQ(form.Count("Controls"), 1);
    EXPECT_EQ(form.Item("Controls", 0).TypeName(), "Label");
    EXPECT_THROW(form.Item("Controls", 0).Text("Value"), platform::RunTimeError);
    EXPECT_THROW(form.Item("Controls", 0).Count("Buttons"), platform::RunTimeError);
    EXPECT_THROW(form.Item("Controls", 1), platform::RunTimeError);
    EXPECT_THROW(form.Count("Forms"), platform::RunTimeError);
}

}  // namespace
