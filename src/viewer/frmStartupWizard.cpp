/*
 * Builds the startup options dialog and carries out its commands. The constructor places every
 * control at fixed coordinates through dialoglayout::Place and connects the clicks. Form_Load must
 * run after that: it fills the labels from the product version, the global template file name, one
 * per-user setting and the save settings of the owner window's countdown. The check box handlers
 * write the autostart entry and that setting back. The button handlers accept, end the program
 * through the owner, or open the shortcut, about and help commands. The owner is held by a
 * QPointer, so every use after construction checks that the viewer window still exists.
 */
#include "viewer/frmStartupWizard.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "model/clsCountdown.h"
#include "platform/AppInfo.h"
#include "platform/Convert.h"
#include "platform/Text.h"
#include "platform/ErrorBox.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/qt/QtText.h"
#include "support/Globals.h"
#include "support/clsZTFileUtilities.h"
#include "viewer/DialogLayout.h"
#include "viewer/MakerDetails.h"
#include "viewer/ViewerDialogs.h"
#include "viewer/clsHelp.h"
#include "viewer/frmCountdownViewer.h"
#include "viewer/modOrvaneViewer.h"
#include "viewer/ViewerShortcuts.h"

namespace orv {

namespace {

// Form_Load reads this setting with "1" as its default, so a missing value ticks the box;
// chkLoadTipsAtStartup_Click stores only "1" or "0".
constexpr const char* kSettingSection = "Options";
constexpr const char* kSettingKey = "Show Startup Wizard";

// Places a label in the same units as every other Place call here. Big labels get Tahoma at 12
// points, bold; the others keep the dialog's font.
QLabel* Label(QWidget* parent, const char* name, const QString& text, double l, double t, double w, double h,
              bool big = false) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    if (big) {
        QFont f("Tahoma");
        f.setPointSizeF(12);
        f.setBold(true);
        label->setFont(f);
    }
    dialoglayout::Place(*label, l, t, w, h);
    return label;
}

// A null tip leaves the button without a tooltip, as for Command3.
QPushButton* Button(QWidget* parent, const char* name, const char* caption, const char* tip, double l, double t,
                    double w, double h) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    if (tip) button->setToolTip(tip);
    dialoglayout::Place(*button, l, t, w, h);
    return button;
}

}  // namespace

// The names are listed from format 1, so value i picks kNames[i - 1]. For example, "3" gives 3 and
// kNames[2], "E-Mail Signature File Text". The match is an exact comparison of doubles, so only
// the whole numbers 1 to 6 find a name.
std::string frmStartupWizard::SaveFormatName(const std::string& saveFormat) {
    static constexpr const char* kNames[] = {"HTML",      "E-Mail Signature File HTML", "E-Mail Signature File Text",
                                             "Delimited", "Plain Text",                 "XML"};
    const double value = platform::Val(platform::TrimBlanks(saveFormat));
    for (int i = 1; i <= 6; ++i)
        if (value == i) return kNames[i - 1];
    return "Plain";
}

// The viewer window is the Qt parent, so the dialog is deleted with it. m_pOwner then reads null,
// which Form_Load and the Shutdown command test for.
frmStartupWizard::frmStartupWizard(frmCountdownViewer& owner)
    : QDialog(&owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint), m_pOwner(&owner) {
    setObjectName("frmStartupWizard");
    setWindowTitle("Startup Options");
    // Modal to its viewer window only, so that the help window it opens takes the user's input.
    setWindowModality(Qt::WindowModal);
    // Every control keeps clear of the dialog's edges (120 twips at the sides, 60 at the top and
    // bottom), so no text touches them.
    m_pSoftwareName = Label(this, "lblSoftwareName", QString(), 120, 60, 6600, 285, true);
    Label(this, "Label1", "The Countdown is:", 120, 480, 1890, 225);
    m_pCountdownName = Label(this, "lblCountdownName", QString(), 2100, 450, 4600, 285, true);
    m_pCommand3 = Button(this, "Command3", "&OrvaneOnTheWeb/Orvane Installer Info...", nullptr, 150, 780, 3930, 375);
    m_pTemplateName = new QLineEdit(this);
    m_pTemplateName->setObjectName("txtOrvaneOnTheWebTemplateName");
    // The field has no label of its own: named for a screen reader by what it holds.
    m_pTemplateName->setAccessibleName("Template file");
    dialoglayout::Place(*m_pTemplateName, 240, 1290, 6480, 420);
    QLabel* saveTo = Label(this, "Label2", "Save To is:", 120, 1800, 1050, 225);
    m_pSaveToOnOff = Label(this, "lblSaveToOnOff", "Off", 1200, 1800, 1455, 255);
    Label(this, "Label3", "Save To Format is: ", 3000, 1800, 1680, 255);
    m_pSaveToFormat = Label(this, "lblSaveToFormat", "Plain", 4680, 1800, 2040, 225);
    // "C:" stays only when Form_Load finds no countdown; otherwise the countdown's save file name
    // replaces it.
    m_pSaveToFileName = new QLineEdit("C:", this);
    m_pSaveToFileName->setObjectName("txtSaveToFileName");
    // Named by its label, which a screen reader reads with it.
    saveTo->setBuddy(m_pSaveToFileName);
    dialoglayout::Place(*m_pSaveToFileName, 240, 2280, 6480, 615);
    // The index in each object name matches the index that Command2 and Command2_Click use for the
    // button.
    m_pAbout = Button(this, "Command2(2)", "&About Form", "Show the About form", 180, 2985, 2085, 330);
    m_pHelp = Button(this, "Command2(3)", "&Orvane Help", "Open Orvane Help System", 2430, 3000, 2085, 330);
    m_pDesktop = Button(this, "Command2(0)", "&Send Shortcut to Desktop", "Send Icon to Desktop", 4605, 2985, 2115, 375);
    m_pLoadTips = new QCheckBox("&Don't show this form at startup", this);
    m_pLoadTips->setObjectName("chkLoadTipsAtStartup");
    dialoglayout::Place(*m_pLoadTips, 240, 3480, 2970, 330);
    m_pStartup = new QCheckBox("&Launch at Startup", this);
    m_pStartup->setObjectName("chkFileSaveShortcutToStartup");
    dialoglayout::Place(*m_pStartup, 3180, 3540, 3105, 315);
    m_pClose = Button(this, "Command1(0)", "&Close", "Close this form", 120, 4065, 2025, 315);
    m_pShutdown = Button(this, "Command1(1)", "&Shutdown", "Shutdown this program", 2430, 4050, 2040, 315);
    dialoglayout::FixAndCentre(*this, 6840, 4440);

    // Clicks of the user only: the load's own setting of the boxes runs no command.
    connect(m_pStartup, &QCheckBox::clicked, this, [this] { chkFileSaveShortcutToStartup_Click(); });
    connect(m_pLoadTips, &QCheckBox::clicked, this, [this] { chkLoadTipsAtStartup_Click(); });
    connect(m_pClose, &QPushButton::clicked, this, [this] { Command1_Click(0); });
    connect(m_pShutdown, &QPushButton::clicked, this, [this] { Command1_Click(1); });
    connect(m_pDesktop, &QPushButton::clicked, this, [this] { Command2_Click(0); });
    connect(m_pAbout, &QPushButton::clicked, this, [this] { Command2_Click(2); });
    connect(m_pHelp, &QPushButton::clicked, this, [this] { Command2_Click(3); });
    connect(m_pCommand3, &QPushButton::clicked, this, [this] { Command3_Click(); });
}

// Any index other than 1 gives the Close button.
QPushButton& frmStartupWizard::Command1(int index) { return index == 1 ? *m_pShutdown : *m_pClose; }

// Any index other than 2 or 3 gives the desktop shortcut button.
QPushButton& frmStartupWizard::Command2(int index) {
    if (index == 2) return *m_pAbout;
    if (index == 3) return *m_pHelp;
    return *m_pDesktop;
}

void frmStartupWizard::Form_Load() {
    const platform::ErrorLabel label = platform::ErrorLabel::Inline("Form_Load");
    const auto step = [&](const std::function<void()>& f) { return platform::Guarded(label, f); };
    step([&] {
        m_pSoftwareName->setText(
            platform::ToQ(std::string(platform::kProductName) + " Version " + platform::VersionText()));
    });
    // The file title of gsTemplateFileName becomes the countdown name label. Both the autostart
    // and desktop shortcut commands later read that label back as the entry's name. The template
    // field is set outside any guarded step.
    clsZTFileUtilities fileUtilities;
    fileUtilities.setKestrinFileName(gsTemplateFileName);
    m_pTemplateName->setText(platform::ToQ(gsTemplateFileName));
    step([&] {
        const std::string value =
            platform::userSettings().Get(modOrvaneViewer::kApplicationName, kSettingSection, kSettingKey, "1");
        m_pLoadTips->setChecked(platform::TextToInt16(value) != 0);
    });
    step([&] { m_pCountdownName->setText(platform::ToQ(fileUtilities.FileTitle())); });
    // With no owner or countdown, the save labels keep "Off", "Plain" and "C:", and the autostart
    // box stays as constructed.
    if (!m_pOwner || !m_pOwner->m_clsCountdown) return;
    clsCountdown& c = *m_pOwner->m_clsCountdown;
    step([&] { m_pSaveToOnOff->setText(c.Counter().SaveToFile() ? "On" : "Off"); });
    step([&] { m_pSaveToFileName->setText(platform::ToQ(c.Counter().SaveFileName())); });
    step([&] { m_pSaveToFormat->setText(platform::ToQ(SaveFormatName(c.Counter().SaveFormat()))); });
    // The autostart box stands for the entry: ticked while the program's own entry starting this
    // template is there (a file of that name that the program did not write does not tick it).
    m_pStartup->setChecked(false);
    // The box was cleared first, so a step that fails leaves it unticked rather than showing a
    // stale state.
    step([&] {
        clsZTFileUtilities title;
        title.setKestrinFileName(c.Template().FileName());
        m_pStartup->setChecked(viewershortcuts::AutostartEntryIsOn(title.FileTitle(), c.Template().FileName()));
    });
}

// The entry is named by the countdown name label, which is the title of gsTemplateFileName. The
// check in Form_Load uses the title of the countdown's own template file instead.
void frmStartupWizard::chkFileSaveShortcutToStartup_Click() {
    // The tick shows what is there after the attempt, whatever the attempt did.
    m_pStartup->setChecked(viewershortcuts::SetAutostartEntry(
        m_pStartup->isChecked(), platform::FromQ(m_pCountdownName->text()), gsTemplateFileName));
}

// A ticked box is stored as "1", a cleared one as "0".
void frmStartupWizard::chkLoadTipsAtStartup_Click() {
    platform::userSettings().Save(modOrvaneViewer::kApplicationName, kSettingSection, kSettingKey,
                                  m_pLoadTips->isChecked() ? "1" : "0");
}

// Indices other than 0 and 1 do nothing.
void frmStartupWizard::Command1_Click(int index) {
    if (index == 0) {
        accept();
    } else if (index == 1) {
        // The program ends, saving a changed countdown as closing its window does.
        QPointer<frmCountdownViewer> owner = m_pOwner;
        reject();
        if (owner) owner->SaveAndEndProgram();
    }
}

// Index 1 has no command and does nothing.
void frmStartupWizard::Command2_Click(int index) {
    if (index == 0) {
        viewershortcuts::SendShortcutToDesktop(platform::FromQ(m_pCountdownName->text()), gsTemplateFileName);
    } else if (index == 2) {
        viewerdialogs::ShowAbout(m_pOwner);
    } else if (index == 3) {
        // The dialog itself is passed to the help, so help opens over this window-modal dialog and
        // can still take input.
        clsHelp().Contents(clsHelp::DefaultHelpPath(), this);
    }
}

// Two message boxes, one after the other; the second names the maker's general e-mail address.
void frmStartupWizard::Command3_Click() {
    platform::notifier().MsgBox(
        "To create a Countdown for Orvane On the Web or Orvane Installer you will need the Template listed below.");
    platform::notifier().MsgBox(
        std::string("Simply locate the Template and copy and paste it into an e-mail and the send it to ") +
        maker::kGeneralEmail);
}

}  // namespace orv
