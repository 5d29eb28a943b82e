// The help window at its three entry pages, its search, the pages' own links, and the about box.
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest/QTest>

#include "CommandsFixture.h"
#include "display/DateFormat.h"
#include "fakes/TextFits.h"
#include "platform/Clock.h"
#include "viewer/clsHelp.h"
#include "viewer/frmAbout.h"
#include "viewer/frmHelp.h"

namespace {

using namespace viewertest;
using orv::clsHelp;
using orv::frmHelp;

class HelpTest : public ViewerTest {
protected:
    // Closes any help window a test left open and deletes it before the next test, so no window
    // carries over from one test to the next.
    ~HelpTest() override {
        if (frmHelp::Loaded()) frmHelp::Loaded()->close();
        // Runs the pending deleteLater calls now, since no event loop runs between tests; the
        // Escape test below shows frmHelp::Loaded() turns null only after this step.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Dereferences frmHelp::Loaded() without a check, so call it only while a help window is open.
    std::string Title() { return frmHelp::Loaded()->Browser().documentTitle().toStdString(); }
    fs::path Pages() { return SourceAssets() / "help"; }
};

TEST_F(HelpTest, EachEntryOpensItsPage) {
    struct Case {
        // All three entry points share this signature (help folder, opener widget), so one member
        // pointer can call each of them on a temporary clsHelp.
        void (clsHelp::*open)(const std::string&, QWidget*);
        const char* title;
    };
    const std::vector<Case> cases = {
        {&clsHelp::Contents, "Contents"}, {&clsHelp::index, "Index"}, {&clsHelp::Search, "Search"}};
    for (const Case& c : cases) {
        (clsHelp().*c.open)(Pages().string(), nullptr);
        ASSERT_NE(frmHelp::Loaded(), nullptr) << c.title;
        EXPECT_TRUE(frmHelp::Loaded()->isVisible());
        EXPECT_EQ(Title(), c.title);
    }
    // None of the three entries may raise a message box, even though each one opens a window.
    EXPECT_TRUE(notifier.boxes.empty());
}

TEST_F(HelpTest, TheBuiltProgramFolderHoldsThePages) {
    // ORV_BUILD_DIR is set at compile time. Only one direction is checked: each source page must
    // be in the built folder, but extra built files pass.
    const fs::path built = fs::path(ORV_BUILD_DIR) / "data" / "help";
    for (const auto& page : fs::directory_iterator(Pages()))
        EXPECT_TRUE(fs::exists(built / page.path().filename())) << page.path().filename();
}

TEST_F(HelpTest, AMissingHelpFolderGivesTheMessageAndNoWindow) {
    // The first folder does not exist at all. The second exists but holds a directory named
    // contents.html, so the page check must reject directories as well as missing paths.
    for (const fs::path& folder : {app / "help", app / "folder-help"}) {
        // The second folder holds a folder named like the contents page: a folder is no page.
        if (folder.filename() == "folder-help") fs::create_directories(folder / "contents.html");
        // Clears the recorded boxes so that the size check counts only this round's message.
        notifier.clear();
        clsHelp().Contents(folder.string(), nullptr);
        ASSERT_EQ(notifier.boxes.size(), 1u);
        EXPECT_EQ(notifier.boxes[0].text, "The Help file is missing. You may have to reinstall this software.");
        EXPECT_EQ(notifier.boxes[0].style.icon, platform::MsgIcon::Information);
        EXPECT_EQ(frmHelp::Loaded(), nullptr);
    }
}

TEST_F(HelpTest, SearchListsThePagesHoldingEveryWord) {
    clsHelp().Search(Pages().string(), nullptr);
    frmHelp& help = *frmHelp::Loaded();
    // Every word must be on a page for it to be listed, so one absent word empties the result. The
    // mixed case in both queries means the match has to ignore case.
    help.RunSearch("DROPDOWN arrow");  // no page says "dropdown"
    EXPECT_NE(help.Browser().toPlainText().toStdString().find("No page holds"), std::string::npos);
    help.RunSearch("small ARROW removing");
    const std::string html = help.Browser().toHtml().toStdString();
    EXPECT_NE(html.find("timer.html"), std::string::npos);
    EXPECT_EQ(html.find("screensaver.html"), std::string::npos);
}

TEST_F(HelpTest, EveryLinkOfEveryPageNamesAnExistingPage) {
    const QDir folder(QString::fromStdString(Pages().string()));
    const QStringList pages = folder.entryList({"*.html"}, QDir::Files);
    // There must be at least the three entry pages that are checked next.
    ASSERT_GE(pages.size(), 3);
    for (const char* entry : {clsHelp::kContentsPage, clsHelp::kIndexPage, clsHelp::kSearchPage})
        EXPECT_TRUE(pages.contains(entry)) << entry;
    // Group 1 is the target up to a quote or '#', and group 2 is the optional '#anchor'. For
    // href="timer.html#stop" they are "timer.html" and "#stop". A bare href="#top" gives an empty
    // target, which no page name matches.
    const QRegularExpression href("href=\"([^\"#]*)(#[^\"]*)?\"");
    for (const QString& page : pages) {
        QFile file(folder.filePath(page));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = href.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            const QString target = m.captured(1);
            EXPECT_TRUE(pages.contains(target)) << page.toStdString() << " links to " << target.toStdString();
            // mid(1) drops the leading '#'. With no anchor, group 2 is empty and so is the result.
            const QString anchor = m.captured(2).mid(1);
            // Only existing targets are opened, so a missing page is reported once, by the check
            // above, and not again as a failed open.
            if (!anchor.isEmpty() && pages.contains(target)) {
                QFile linked(folder.filePath(target));
                ASSERT_TRUE(linked.open(QIODevice::ReadOnly));
                // Only a name="..." attribute counts as the place a link points to.
                EXPECT_TRUE(QString::fromUtf8(linked.readAll()).contains("name=\"" + anchor + "\""))
                    << page.toStdString() << " links to a missing place " << target.toStdString() << "#"
                    << anchor.toStdString();
            }
        }
    }
}

// Escape closes the help window, from its search line and from its page, as it closes the
// program's other windows.
TEST_F(HelpTest, EscapeClosesTheWindow) {
    // The search line is given text first, so Escape has to close the window even when there is
    // text it could clear.
    for (const bool fromSearch : {true, false}) {
        SCOPED_TRACE(fromSearch ? "search line" : "page");
        clsHelp().Contents(Pages().string(), nullptr);
        frmHelp* help = frmHelp::Loaded();
        ASSERT_NE(help, nullptr);
        help->SearchLine().setText("arrow");
        QWidget* target = fromSearch ? static_cast<QWidget*>(&help->SearchLine()) : &help->Browser();
        QTest::keyClick(target, Qt::Key_Escape);
        // close() hides the window at once, but deleting it waits for the posted-event flush
        // below.
        EXPECT_FALSE(help->isVisible());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(frmHelp::Loaded(), nullptr);
    }
}

// The help window opens beside its opener and whole on the opener's screen, wherever the opener
// stands on it: in a corner, half off an edge, or nearly filling it.
TEST_F(HelpTest, TheHelpWindowOpensWholeOnTheScreenOfItsOpener) {
    QWidget opener;
    opener.setWindowTitle("Opener");
    // The opener is shown so that it has a screen. availableGeometry leaves out the space reserved
    // by the desktop, such as panels.
    opener.show();
    const QRect area = opener.screen()->availableGeometry();
    const struct {
        const char* where;
        QRect geometry;
    } cases[] = {
        {"top left corner", QRect(area.topLeft(), QSize(200, 150))},
        {"bottom right corner", QRect(area.bottomRight() - QPoint(199, 149), QSize(200, 150))},
        {"half off the right edge", QRect(area.right() - 100, area.top() + 50, 200, 150)},
        {"nearly the whole screen", area.adjusted(10, 10, -10, -10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        opener.setGeometry(c.geometry);
        clsHelp().Contents(Pages().string(), &opener);
        frmHelp* help = frmHelp::Loaded();
        ASSERT_NE(help, nullptr);
        // frameGeometry includes the window frame, so the decorations must fit on the screen as
        // well.
        EXPECT_TRUE(area.contains(help->frameGeometry()))
            << fakes::Describe(help->frameGeometry()) << " on " << fakes::Describe(area);
        EXPECT_EQ(help->screen(), opener.screen());
        // Each case closes and deletes its window, so the next Contents call starts with no help
        // window loaded.
        help->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

using AboutTest = ViewerTest;

TEST_F(AboutTest, TheTextsAndTheBuildDate) {
    // gsAppPath is global; it is cleared at the end so that later tests do not inherit this
    // folder.
    orv::gsAppPath = app.string();  // no designer program here
    orv::frmAbout about;
    about.Form_Load();
    const platform::Date built = orv::frmAbout::BuildDate();
    EXPECT_EQ(about.windowTitle().toStdString(), "About Orvane Chronelle");
    EXPECT_EQ(about.lblSoftwareName().text().toStdString(), "Orvane Chronelle Version 6.2.6");
    EXPECT_EQ(about.lblCompileDate().text().toStdString(),
              "Compiled: " + orv::FormatDate(built, "dd mmm, yyyy hh:mm:ss am/pm"));
    EXPECT_TRUE(QRegularExpression("^Compiled: \\d\\d [A-Z][a-z][a-z], \\d{4} \\d\\d:\\d\\d:\\d\\d (am|pm)$")
                    .match(about.lblCompileDate().text())
                    .hasMatch())
        << about.lblCompileDate().text().toStdString();
    // This is only a lower bound, to catch a build date that was never filled in or is zero.
    EXPECT_GE(built.Seconds(), platform::Date::FromParts(2026, 1, 1).Seconds());
    EXPECT_EQ(about.lblTechnicalSupport().text().toStdString(), "support@orvane-chronelle.example");
    // rfind with position 0 returning 0 is a starts-with test, so only the opening lines of the
    // address are fixed.
    EXPECT_EQ(about.txtMailingAddress().toPlainText().toStdString().rfind("Mailing Address\n\n    Orvane Rudedezezoz, LLC\n", 0), 0u);
    EXPECT_EQ(about.lblTrademark().text().toStdString().rfind("Orvane Chronelle Version 6.2.6\n", 0), 0u);
    EXPECT_TRUE(notifier.boxes.empty()) << "no designer program, and still no error box";
    orv::gsAppPath.clear();
}

// Every line of the mailing address shows whole in its box, with no scroll bar, and every control
// of the box stays inside it with its text whole: as opened, made larger and made smaller.
TEST_F(AboutTest, TheAddressAndEveryControlShowWholeAtAnySize) {
    orv::frmAbout about;
    about.Form_Load();
    about.show();
    QPlainTextEdit& address = about.txtMailingAddress();
    const auto check = [&] {
        // Applies any pending resize and layout before anything is measured.
        QApplication::processEvents();
        (void)about.grab();  // lays the text out as painting does
        const QFontMetrics metrics(address.font());
        // The document margin lies on each side, which is why it counts twice in every width and
        // height bound.
        const int margin = static_cast<int>(address.document()->documentMargin());
        const QStringList lines = address.toPlainText().split('\n');
        ASSERT_EQ(lines.size(), 5);
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line) + 2 * margin, address.viewport()->width()) << line.toStdString();
        // Five lines at the font's line spacing, plus both margins, must fit the viewport's
        // height.
        EXPECT_LE(static_cast<int>(lines.size()) * metrics.lineSpacing() + 2 * margin, address.viewport()->height());
        for (QTextBlock block = address.document()->begin(); block.isValid(); block = block.next())
            EXPECT_LE(block.layout()->lineCount(), 1) << "wrapped: " << block.text().toStdString();
        // A scroll bar maximum of 0 means there is no range to scroll, whether or not the bar is
        // shown.
        EXPECT_EQ(address.verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(address.horizontalScrollBar()->maximum(), 0);
        // Only direct children are checked against the box.
        for (QWidget* control : about.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(fakes::Inside(*control, about));
        fakes::ExpectEveryCaptionFits(about);
    };
    {
        SCOPED_TRACE("as opened");
        check();
        // For a person to look at.
        const QString folder = QString::fromUtf8(ORV_BUILD_DIR) + "/viewer-grabs";
        // mkpath creates the folder along with any missing parents; save then fails only if the
        // image cannot be written.
        QDir().mkpath(folder);
        EXPECT_TRUE(about.grab().save(folder + "/about-box.png"));
    }
    const QSize opened = about.size();
    // Ok's geometry as opened, taken so that it can be compared after the resize.
    const QRect ok = about.Command1(0).geometry();
    {
        SCOPED_TRACE("made larger");
        // QSize times 3 and then divided by 2: for example, 400×300 becomes 600×450.
        about.resize(opened * 3 / 2);
        check();
        // The controls follow the window's new size.
        EXPECT_GT(about.Command1(0).geometry().right(), ok.right());
        EXPECT_GT(about.Command1(0).geometry().bottom(), ok.bottom());
    }
    {
        SCOPED_TRACE("made smaller");
        // The same fit checks must still hold at half the opened size.
        about.resize(opened / 2);
        check();
    }
}

TEST_F(AboutTest, TheLinksOpenTheSiteAndTheSupportMail) {
    orv::frmAbout about;
    about.Form_Load();
    about.Command1(1).click();
    about.lblTechnicalSupport_Click();
    // The URLs are recorded in call order: the button's site first, then the label's mail link.
    EXPECT_EQ(services.urls.opened, (std::vector<std::string>{"https://www.orvane-chronelle.example/",
                                                              "mailto:support@orvane-chronelle.example"}));
    about.Command1(0).click();
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

// The support mail link from the keyboard: the box does not open with the keyboard on it (Enter
// then presses Ok), Tab reaches it, and Enter, the keypad's Enter or Space opens the mail link;
// none of them presses Ok.
TEST_F(AboutTest, TabReachesTheSupportLinkAndEnterOrSpaceOpensIt) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const std::vector<Case> cases = {
        {"Enter", Qt::Key_Return, Qt::NoModifier}, {"the keypad's Enter", Qt::Key_Enter, Qt::KeypadModifier}, {"Space", Qt::Key_Space, Qt::NoModifier}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.urls.opened.clear();
        orv::frmAbout about;
        about.Form_Load();
        about.show();
        about.activateWindow();
        // The focus widget is settled only once the window is active, so the checks after this one
        // depend on that wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        // If the link held the focus at opening, Enter would go to it instead of pressing Ok.
        EXPECT_NE(QApplication::focusWidget(), &about.lblTechnicalSupport());
        // Once round the box's controls at most.
        for (int i = 0; i < 10 && QApplication::focusWidget() != &about.lblTechnicalSupport(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), &about.lblTechnicalSupport()) << "Tab does not reach the link";
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        EXPECT_EQ(services.urls.opened, std::vector<std::string>{"mailto:support@orvane-chronelle.example"});
        EXPECT_TRUE(about.isVisible()) << "the key closed the box";
        // 0 is the result of a dialog not yet accepted, so this shows the key did not press Ok.
        EXPECT_EQ(about.result(), 0);
    }
}

}  // namespace
