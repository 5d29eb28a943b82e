// The open dialog as Load shows it: its title, the folder it starts in, its filters, the name
// preset in its file-name box, the files it lists, and what a choice and a cancel leave behind.
#include "stores/qt/frmOpenTemplate.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "fakes/TestSupport.h"
#include "support/Globals.h"

namespace {

namespace fs = std::filesystem;

// Runs a script on the open dialog once it shows, from the event loop of its modal run; a
// dialog still open after the script, or after half a minute, is cancelled.
class DialogDriver : public QObject {
public:
    explicit DialogDriver(std::function<void(QFileDialog&)> script) : script_(std::move(script)) {
        qApp->installEventFilter(this);
    }
    ~DialogDriver() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        auto* dialog = qobject_cast<QFileDialog*>(watched);
        if (dialog == nullptr) return false;
        ++shown;
        QTimer::singleShot(0, dialog, [this, dialog] {
            script_(*dialog);
            if (dialog->isVisible()) dialog->reject();
        });
        QTimer::singleShot(30000, dialog, [dialog] { dialog->reject(); });
        return false;
    }

private:
    std::function<void(QFileDialog&)> script_;
};

class OpenDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (QApplication::instance() == nullptr) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "test_stores_qt";
            static char* argv[] = {name, nullptr};
            static QApplication app(argc, argv);
        }
    }
    OpenDialog() {
        savedData = orv::gsAppDataPath;
        savedTemplate = orv::gsTemplateFileName;
        orv::gsAppDataPath = (folder.path() / "data").string();
        fs::create_directories(Countdowns());
        for (const char* name : {"a.QC6", "b.qc6", "c.txt"}) std::ofstream(Countdowns() / name) << "bytes";
    }
    ~OpenDialog() override {
        orv::gsAppDataPath = savedData;
        orv::gsTemplateFileName = savedTemplate;
    }
    fs::path Countdowns() const { return folder.path() / "data" / "Countdowns"; }

    // The names the dialog's list shows, once it shows `count` of them (the list is filled and
    // filtered from the event loop).
    static std::set<std::string> Listed(QFileDialog& dialog, int count) {
        auto* list = dialog.findChild<QListView*>("listView");
        EXPECT_NE(list, nullptr);
        if (list == nullptr) return {};
        const auto rows = [list] { return list->model()->rowCount(list->rootIndex()); };
        EXPECT_TRUE(QTest::qWaitFor([&] { return rows() == count; })) << rows() << " rather than " << count;
        std::set<std::string> names;
        for (int row = 0; row < rows(); ++row)
            names.insert(list->model()->index(row, 0, list->rootIndex()).data().toString().toStdString());
        return names;
    }

    fakes::TempFolder folder{"orv-open-dialog"};
    std::string savedData, savedTemplate;
};

TEST_F(OpenDialog, OpensInTheCountdownsFolderWithTheCountdownFilterAndListsTheTemplatesInAnyCase) {
    std::string title, directory, filter, fileName, filterShown;
    std::set<std::string> all, countdowns;
    DialogDriver driver([&](QFileDialog& d) {
        title = d.windowTitle().toStdString();
        directory = d.directory().canonicalPath().toStdString();
        filter = d.selectedNameFilter().toStdString();
        if (auto* box = d.findChild<QLineEdit*>("fileNameEdit")) fileName = box->text().toStdString();
        if (auto* types = d.findChild<QComboBox*>("fileTypeCombo")) filterShown = types->currentText().toStdString();
        // Every file under the second filter, then the templates alone under the first.
        d.selectNameFilter(orv::frmOpenTemplate::kAllFilesFilter);
        all = Listed(d, 3);
        d.selectNameFilter(orv::frmOpenTemplate::kTemplateFilter);
        countdowns = Listed(d, 2);
    });
    orv::gsTemplateFileName = "as before";
    orv::frmOpenTemplate::Load();
    EXPECT_EQ(driver.shown, 1);
    EXPECT_EQ(title, "Select a Countdown to Open");
    EXPECT_EQ(directory, fs::canonical(Countdowns()).string());
    EXPECT_EQ(filter, "Countdown (*.QC6)");
    EXPECT_EQ(filterShown, "Countdown (*.QC6)");
    EXPECT_EQ(fileName, "*.QC6");
    EXPECT_EQ(all, (std::set<std::string>{"a.QC6", "b.qc6", "c.txt"}));
    EXPECT_EQ(countdowns, (std::set<std::string>{"a.QC6", "b.qc6"}));
    // Cancelled: the caller's value stays.
    EXPECT_EQ(orv::gsTemplateFileName, "as before");
}

TEST_F(OpenDialog, AChosenFileLeavesItsFullPathWhateverItsExtension) {
    for (const char* name : {"b.qc6", "c.txt"}) {
        SCOPED_TRACE(name);
        DialogDriver driver([&](QFileDialog& d) {
            d.selectNameFilter(orv::frmOpenTemplate::kAllFilesFilter);
            auto* box = d.findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(box, nullptr);
            box->setText(name);
            static_cast<QDialog&>(d).accept();  // the dialog's own Open
        });
        orv::gsTemplateFileName.clear();
        orv::frmOpenTemplate::Load();
        EXPECT_EQ(driver.shown, 1);
        EXPECT_EQ(orv::gsTemplateFileName, (Countdowns() / name).string());
    }
}

}  // namespace
