#pragma once
// The startup options dialog ("Startup Options"), modal, on the viewer window whose popup menu
// opened it: the version, the template in use and its status export settings to read; the
// autostart entry as a check box; a desktop shortcut; the per-user setting that shows the about
// box at the next start; help; the about box; a note on sending templates to the maker; Close and
// Shutdown. The dialog passes no text through the translation.
#include <QDialog>
#include <QPointer>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orv {

class frmCountdownViewer;

class frmStartupWizard : public QDialog {
public:
    explicit frmStartupWizard(frmCountdownViewer& owner);

    void Form_Load();
    void chkFileSaveShortcutToStartup_Click();
    void chkLoadTipsAtStartup_Click();
    // 0 "&Close", 1 "&Shutdown".
    void Command1_Click(int index);
    // 0 "&Send Shortcut to Desktop", 2 "&About Form", 3 "&Orvane Help".
    void Command2_Click(int index);
    void Command3_Click();

    QLabel& lblSoftwareName() { return *m_pSoftwareName; }
    QLabel& lblCountdownName() { return *m_pCountdownName; }
    QLabel& lblSaveToOnOff() { return *m_pSaveToOnOff; }
    QLabel& lblSaveToFormat() { return *m_pSaveToFormat; }
    QLineEdit& txtOrvaneOnTheWebTemplateName() { return *m_pTemplateName; }
    QLineEdit& txtSaveToFileName() { return *m_pSaveToFileName; }
    QCheckBox& chkLoadTipsAtStartup() { return *m_pLoadTips; }
    QCheckBox& chkFileSaveShortcutToStartup() { return *m_pStartup; }
    QPushButton& Command1(int index);
    QPushButton& Command2(int index);
    QPushButton& Command3() { return *m_pCommand3; }

    // The name shown for a status export format setting (its leading number), "Plain" for any
    // number outside 1 to 6.
    static std::string SaveFormatName(const std::string& saveFormat);

private:
    QPointer<frmCountdownViewer> m_pOwner;
    QLabel* m_pSoftwareName;
    QLabel* m_pCountdownName;
    QLabel* m_pSaveToOnOff;
    QLabel* m_pSaveToFormat;
    QLineEdit* m_pTemplateName;
    QLineEdit* m_pSaveToFileName;
    QCheckBox* m_pLoadTips;
    QCheckBox* m_pStartup;
    QPushButton* m_pClose;
    QPushButton* m_pShutdown;
    QPushButton* m_pDesktop;
    QPushButton* m_pAbout;
    QPushButton* m_pHelp;
    QPushButton* m_pCommand3;
};

}  // namespace orv
