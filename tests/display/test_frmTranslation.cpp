// The translation prompt as Translate opens it, driven from its shown event: storing a
// translation (in the set and at once in the language file), an empty translation, a token that
// is already there, the sorted list, the mail link and Shutdown.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/EndProgram.h"
#include "display/frmTranslation.h"
#include "fakes/FakeServices.h"
#include "fakes/RecordingNotifier.h"
#include "fakes/TestSupport.h"
#include "fakes/TextFits.h"
#include "platform/AppInfo.h"
#include "platform/ErrorBox.h"
#include "support/Globals.h"
#include "support/clsToken.h"
#include "support/clsTokenDb.h"
#include "support/clsTokens.h"
#include "support/modTranslation.h"

namespace fs = std::filesystem;
using orv::clsToken;
using orv::frmTranslation;
namespace mt = orv::modTranslation;

namespace {

// Runs a script on every translation prompt once it is shown, from the event loop of its modal
// show, so no test waits on the dialog.
class PromptDriver : public QObject {
public:
    using Script = std::function<void(frmTranslation&)>;
    PromptDriver() { qApp->installEventFilter(this); }
    ~PromptDriver() override { qApp->removeEventFilter(this); }

    // Scripts for the next showings, in order; a showing without a script is cancelled.
    std::vector<Script> scripts;
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* prompt = dynamic_cast<frmTranslation*>(watched); prompt != nullptr) {
                const std::size_t index = static_cast<std::size_t>(shown++);
                Script script = index < scripts.size() ? scripts[index] : Script{};
                QTimer::singleShot(0, prompt, [prompt, script] {
                    if (script) {
                        script(*prompt);
                    } else {
                        prompt->cmdCommands_Click(frmTranslation::Cancel);
                    }
                });
            }
        }
        return false;
    }
};

class TranslationPrompt : public ::testing::Test {
protected:
    void SetUp() override {
        savedLanguage = orv::gsLanguageCode;
        savedAppPath = orv::gsAppPath;
        savedHolder = orv::gclsToken;
        orv::gsLanguageCode = "FR";
        orv::gsAppPath = folder.path().string();
        platform::setProgramFolder(folder.path());
        orv::gclsToken = std::make_shared<clsToken>();
        orv::gclsToken->setLanguageCode("FR");
        orv::InstallTranslationPrompt();
        orv::setEndProgram([this] {
            ++ends;
            // The dialog has gone by the time the program is asked to end.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (dynamic_cast<frmTranslation*>(w) != nullptr) {
                    EXPECT_FALSE(w->isVisible());
                }
        });
    }
    void TearDown() override {
        mt::setTranslationPrompt(nullptr);
        orv::setEndProgram(nullptr);
        platform::setTranslateHook(nullptr);
        platform::setProgramFolder({});
        orv::gsLanguageCode = savedLanguage;
        orv::gsAppPath = savedAppPath;
        orv::gclsToken = savedHolder;
    }

    static PromptDriver::Script Type(const std::string& text, int button) {
        return [text, button](frmTranslation& d) {
            d.txtTranslatedToken()->setText(QString::fromStdString(text));
            d.cmdCommands(button)->click();
        };
    }

    // The language file as the token reader reads it back: "English=Translation" per token.
    std::vector<std::string> FileTokens() const {
        clsToken reader;
        reader.setLanguageCode("FR");
        reader.LoadTokens();
        std::vector<std::string> out;
        for (const auto& t : reader.clsTokens()) out.push_back(t->EnglishToken() + "=" + t->TranslatedToken());
        return out;
    }
    fs::path LanguageFile() const { return folder.path() / orv::clsTokenDb::FileNameFor("FR"); }

    fakes::TempFolder folder{"orv-prompt"};
    fakes::FakeServices services;
    fakes::RecordingNotifier boxes;
    PromptDriver driver;
    int ends = 0;
    std::string savedLanguage, savedAppPath;
    std::shared_ptr<clsToken> savedHolder;
};

TEST_F(TranslationPrompt, AMissingTextAsksOnceStoresTheTranslationAndWritesTheFileAtOnce) {
    bool fileWrittenBeforeClose = false;
    driver.scripts = {[&](frmTranslation& d) {
        EXPECT_EQ(d.windowTitle(), "Translation Form");
        EXPECT_TRUE(d.isModal());
        EXPECT_TRUE(d.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(d.lblCurrentLanguage()->text(), "FR");
        EXPECT_EQ(d.txtEnglishToken()->text(), "Save");
        EXPECT_EQ(d.txtTranslatedToken()->text(), "");
        EXPECT_EQ(d.C1Tab1()->currentIndex(), 0);
        EXPECT_EQ(d.focusWidget(), d.txtTranslatedToken());
        d.txtTranslatedToken()->setText("Enregistrer & fermer");
        d.cmdCommands(frmTranslation::OK)->click();
        fileWrittenBeforeClose = fs::exists(LanguageFile());
    }};
    EXPECT_EQ(mt::Translate("FR", "Save"), "Enregistrer & fermer");
    EXPECT_EQ(driver.shown, 1);
    EXPECT_TRUE(fileWrittenBeforeClose);
    EXPECT_EQ(FileTokens(), std::vector<std::string>{"Save=Enregistrer & fermer"});
    EXPECT_FALSE(orv::gclsToken->Dirty());

    // Stored: the next lookup finds it without asking.
    EXPECT_EQ(mt::Translate("FR", "Save"), "Enregistrer & fermer");
    EXPECT_EQ(driver.shown, 1);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(TranslationPrompt, ClosingWithoutATranslationStoresNothingAndReturnsTheEnglishText) {
    const struct {
        const char* how;
        PromptDriver::Script script;
    } cases[] = {
        {"OK with an empty box", Type("", frmTranslation::OK)},
        {"OK with the English box emptied",
         [](frmTranslation& d) {
             d.txtEnglishToken()->clear();
             d.txtTranslatedToken()->setText("Annuler");
             d.cmdCommands(frmTranslation::OK)->click();
         }},
        {"Cancel", Type("Annuler", frmTranslation::Cancel)},
        {"the title bar", [](frmTranslation& d) { d.close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        driver.shown = 0;
        driver.scripts = {c.script};
        EXPECT_EQ(mt::Translate("FR", "Cancel"), "Cancel");
        EXPECT_EQ(driver.shown, 1);
        EXPECT_EQ(orv::gclsToken->clsTokens().Count(), 0);
        EXPECT_FALSE(fs::exists(LanguageFile()));
        // Still missing: the next lookup asks again.
        EXPECT_EQ(mt::Translate("FR", "Cancel"), "Cancel");
        EXPECT_EQ(driver.shown, 2);
    }
    EXPECT_EQ(ends, 0);
}

TEST_F(TranslationPrompt, AFileThatCannotBeWrittenIsReportedAndTheTranslationStaysInTheSet) {
    orv::gsAppPath = (folder.path() / "no such folder").string();
    driver.scripts = {Type("Enregistrer", frmTranslation::OK)};
    EXPECT_EQ(mt::Translate("FR", "Save"), "Enregistrer");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("Version"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder.path() / "no such folder"));
    EXPECT_EQ(orv::gclsToken->clsTokens().Count(), 1);
}

TEST_F(TranslationPrompt, ATextTheSetHoldsWithoutTranslationIsReplacedNotAddedTwice) {
    auto& set = orv::gclsToken->clsTokens();
    set.Add("FR", "Open", "Ouvrir");
    set.Add("fr", "SAVE", "");  // the same key in other letters
    set.Add("FR", "Close", "Fermer");
    driver.scripts = {Type("Sauver", frmTranslation::OK)};
    EXPECT_EQ(mt::Translate("FR", "Save"), "Sauver");
    EXPECT_EQ(driver.shown, 1);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
    ASSERT_EQ(set.Count(), 3);
    // The English text stored is the one asked for.
    EXPECT_EQ(FileTokens(), (std::vector<std::string>{"Open=Ouvrir", "Close=Fermer", "Save=Sauver"}));
}

TEST_F(TranslationPrompt, TheEnglishTextStoredIsTheOneAskedForWhateverTheBoxSays) {
    driver.scripts = {[](frmTranslation& d) {
        d.txtEnglishToken()->setText("Something else");
        d.txtTranslatedToken()->setText("Quitter");
        d.cmdCommands(frmTranslation::OK)->click();
    }};
    EXPECT_EQ(mt::Translate("FR", "Exit"), "Quitter");
    EXPECT_EQ(FileTokens(), std::vector<std::string>{"Exit=Quitter"});
}

TEST_F(TranslationPrompt, TheListShowsTheSetSortedByTheEnglishTextAndRefillsOnItsPage) {
    auto& set = orv::gclsToken->clsTokens();
    set.Add("FR", "Save", "Aaa");
    set.Add("FR", "apple", "pomme");
    set.Add("FR", "Cancel", "Zzz");
    std::vector<QString> atLoad, onListPage;
    driver.scripts = {[&](frmTranslation& d) {
        for (int i = 0; i < d.lstTranslations()->count(); ++i) atLoad.push_back(d.lstTranslations()->item(i)->text());
        set.Add("FR", "Blue", "Bleu");
        d.C1Tab1()->setCurrentIndex(1);
        for (int i = 0; i < d.lstTranslations()->count(); ++i) onListPage.push_back(d.lstTranslations()->item(i)->text());
        d.cmdCommands(frmTranslation::Cancel)->click();
    }};
    EXPECT_EQ(mt::Translate("FR", "Help"), "Help");
    EXPECT_EQ(atLoad, (std::vector<QString>{"apple / pomme", "Cancel / Zzz", "Save / Aaa"}));
    EXPECT_EQ(onListPage, (std::vector<QString>{"apple / pomme", "Blue / Bleu", "Cancel / Zzz", "Save / Aaa"}));
}

TEST_F(TranslationPrompt, EmailSendsOneWellFormedMailLinkAndKeepsTheDialogOpen) {
    const std::string english = "Fish & chips? #1\r\nBcc: someone@example.com";
    const std::string typed = "Poisson+frites & co?subject=x";
    bool openAfterEmail = false;
    driver.scripts = {[&](frmTranslation& d) {
        d.txtTranslatedToken()->setText(QString::fromStdString(typed));
        d.cmdCommands(frmTranslation::Email)->click();
        openAfterEmail = d.isVisible();
        d.cmdCommands(frmTranslation::Cancel)->click();
    }};
    // QLineEdit keeps line breaks out of its text, so the English text reaches the link through
    // the token as asked for; the mail link is built from the box.
    EXPECT_EQ(mt::Translate("FR", english), english);
    EXPECT_TRUE(openAfterEmail);
    EXPECT_EQ(orv::gclsToken->clsTokens().Count(), 0);
    ASSERT_EQ(services.urls.opened.size(), 1u);

    // The link built from texts that hold every character that could break it.
    for (const std::string& url : {services.urls.opened[0], frmTranslation::MailLink(english, typed)}) {
        SCOPED_TRACE(url);
        const QUrl link(QString::fromStdString(url), QUrl::StrictMode);
        ASSERT_TRUE(link.isValid()) << link.errorString().toStdString();
        EXPECT_EQ(link.scheme(), "mailto");
        EXPECT_EQ(link.path(), frmTranslation::kSupportMailAddress);
        EXPECT_FALSE(link.hasFragment());
        const QUrlQuery query(link);
        const auto items = query.queryItems(QUrl::FullyDecoded);
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items[0].first, "subject");
        if (url == frmTranslation::MailLink(english, typed)) {
            EXPECT_EQ(items[0].second.toStdString(), "TranslationRequired:" + english + ":" + typed);
        } else {
            EXPECT_TRUE(items[0].second.startsWith("TranslationRequired:Fish & chips? #1"));
        }
    }
}

TEST_F(TranslationPrompt, ShutdownEndsTheProgramAfterTheDialogHasClosedAndKeepsWhatWasStored) {
    driver.scripts = {Type("Enregistrer", frmTranslation::OK), Type("Ouvrir", frmTranslation::Shutdown)};
    EXPECT_EQ(mt::Translate("FR", "Save"), "Enregistrer");
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(mt::Translate("FR", "Open"), "Open");
    EXPECT_EQ(driver.shown, 2);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(FileTokens(), std::vector<std::string>{"Save=Enregistrer"});
    EXPECT_EQ(orv::gclsToken->clsTokens().Count(), 1);
}

// A main window that records its own close, as the viewer saves its countdown there.
class RecordingWindow : public QWidget {
public:
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closes;
        QWidget::closeEvent(event);
    }
};

TEST_F(TranslationPrompt, ByDefaultShutdownQuitsTheRunningApplicationThroughItsWindowsOwnClose) {
    orv::setEndProgram(nullptr);
    RecordingWindow main;
    main.show();
    driver.scripts = {Type("Ouvrir", frmTranslation::Shutdown)};
    std::string result;
    QTimer::singleShot(0, [&] { result = mt::Translate("FR", "Open"); });
    // Guards the test against a quit that never comes; a quit ends the loop with 0.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(2); });
    guard.start(30000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(result, "Open");
    EXPECT_EQ(main.closes, 1);
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(orv::gclsToken->clsTokens().Count(), 0);
}

// Every control of both pages lies inside its page and the dialog, with its text whole: the
// bottom row (Shutdown, Cancel, OK) under the notice included.
TEST_F(TranslationPrompt, EveryControlOfBothPagesShowsWholeInsideTheDialog) {
    std::vector<std::string> pages;
    driver.scripts = {[&](frmTranslation& d) {
        for (int index : {0, 1}) {
            d.C1Tab1()->setCurrentIndex(index);
            QWidget& page = *d.C1Tab1()->widget(index);
            pages.push_back(page.objectName().toStdString());
            EXPECT_TRUE(fakes::Inside(page, d));
            for (QWidget* control : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                EXPECT_TRUE(fakes::Inside(*control, page));
                EXPECT_TRUE(fakes::Inside(*control, d));
            }
            fakes::ExpectEveryCaptionFits(page);
        }
        // The translation page, for a person to look at.
        d.C1Tab1()->setCurrentIndex(0);
        const QString grabs = QString::fromUtf8(ORV_BUILD_DIR) + "/display-grabs";
        QDir().mkpath(grabs);
        EXPECT_TRUE(d.grab().save(grabs + "/translation-prompt.png"));
        d.cmdCommands(frmTranslation::Cancel)->click();
    }};
    EXPECT_EQ(mt::Translate("FR", "Save"), "Save");
    EXPECT_EQ(pages, (std::vector<std::string>{"C1Elastic1", "C1Elastic2"}));
}

// Enter in the translation box stores the translation, as OK does.
TEST_F(TranslationPrompt, EnterIsOK) {
    bool defaultIsOK = false;
    driver.scripts = {[&](frmTranslation& d) {
        defaultIsOK = d.cmdCommands(frmTranslation::OK)->isDefault();
        QTest::keyClicks(d.txtTranslatedToken(), "Ouvrir");
        QTest::keyClick(d.txtTranslatedToken(), Qt::Key_Return);
        // A dialog that ignored the key is cancelled, so the test ends either way.
        if (d.isVisible()) d.cmdCommands(frmTranslation::Cancel)->click();
    }};
    EXPECT_EQ(mt::Translate("FR", "Open"), "Ouvrir");
    EXPECT_TRUE(defaultIsOK);
    EXPECT_EQ(FileTokens(), std::vector<std::string>{"Open=Ouvrir"});
}

TEST_F(TranslationPrompt, TheEnglishLanguageNeverAsks) {
    orv::gsLanguageCode = "EN";
    EXPECT_EQ(mt::Translate("FR", "Save"), "Save");
    EXPECT_EQ(driver.shown, 0);
}

}  // namespace
