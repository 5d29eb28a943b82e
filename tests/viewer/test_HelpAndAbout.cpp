// The help window at its three entry pages, its search, the pages' own links, and the about box.
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>

#include "CommandsFixture.h"
#include "display/DateFormat.h"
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
    ~HelpTest() override {
        if (frmHelp::Loaded()) frmHelp::Loaded()->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::string Title() { return frmHelp::Loaded()->Browser().documentTitle().toStdString(); }
    fs::path Pages() { return SourceAssets() / "help"; }
};

TEST_F(HelpTest, EachEntryOpensItsPage) {
    struct Case {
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
    EXPECT_TRUE(notifier.boxes.empty());
}

TEST_F(HelpTest, TheBuiltProgramFolderHoldsThePages) {
    const fs::path built = fs::path(ORV_BUILD_DIR) / "data" / "help";
    for (const auto& page : fs::directory_iterator(Pages()))
        EXPECT_TRUE(fs::exists(built / page.path().filename())) << page.path().filename();
}

TEST_F(HelpTest, AMissingHelpFolderGivesTheMessageAndNoWindow) {
    for (const fs::path& folder : {app / "help", app / "folder-help"}) {
        // The second folder holds a folder named like the contents page: a folder is no page.
        if (folder.filename() == "folder-help") fs::create_directories(folder / "contents.html");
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
    ASSERT_GE(pages.size(), 3);
    for (const char* entry : {clsHelp::kContentsPage, clsHelp::kIndexPage, clsHelp::kSearchPage})
        EXPECT_TRUE(pages.contains(entry)) << entry;
    const QRegularExpression href("href=\"([^\"#]*)(#[^\"]*)?\"");
    for (const QString& page : pages) {
        QFile file(folder.filePath(page));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = href.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            const QString target = m.captured(1);
            EXPECT_TRUE(pages.contains(target)) << page.toStdString() << " links to " << target.toStdString();
            const QString anchor = m.captured(2).mid(1);
            if (!anchor.isEmpty() && pages.contains(target)) {
                QFile linked(folder.filePath(target));
                ASSERT_TRUE(linked.open(QIODevice::ReadOnly));
                EXPECT_TRUE(QString::fromUtf8(linked.readAll()).contains("name=\"" + anchor + "\""))
                    << page.toStdString() << " links to a missing place " << target.toStdString() << "#"
                    << anchor.toStdString();
            }
        }
    }
}

using AboutTest = ViewerTest;

TEST_F(AboutTest, TheTextsAndTheBuildDate) {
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
    EXPECT_GE(built.Seconds(), platform::Date::FromParts(2026, 1, 1).Seconds());
    EXPECT_EQ(about.lblTechnicalSupport().text().toStdString(), "support@orvane-chronelle.example");
    EXPECT_EQ(about.txtMailingAddress().toPlainText().toStdString().rfind("Mailing Address\n\n    Orvane Rudedezezoz, LLC\n", 0), 0u);
    EXPECT_EQ(about.lblTrademark().text().toStdString().rfind("Orvane Chronelle Version 6.2.6\n", 0), 0u);
    EXPECT_TRUE(notifier.boxes.empty()) << "no designer program, and still no error box";
    orv::gsAppPath.clear();
}

TEST_F(AboutTest, TheLinksOpenTheSiteAndTheSupportMail) {
    orv::frmAbout about;
    about.Form_Load();
    about.Command1(1).click();
    about.lblTechnicalSupport_Click();
    EXPECT_EQ(services.urls.opened, (std::vector<std::string>{"https://www.orvane-chronelle.example/",
                                                              "mailto:support@orvane-chronelle.example"}));
    about.Command1(0).click();
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

}  // namespace
