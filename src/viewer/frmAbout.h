#pragma once
// The about box: the product and its version, the date this program was built, the maker's
// contact details and the legal notices. Always shown modal; every showing loads it anew.
#include <QDialog>
#include <string>

#include "platform/Date.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace orv {

class frmAbout : public QDialog {
public:
    explicit frmAbout(QWidget* parent = nullptr);

    void Form_Load();
    // index 0 "&Ok" closes the box, 1 "&Ordering Information" opens the maker's web site.
    void Command1_Click(int index);
    // "WARNING.": the legal notice.
    void Command2_Click();
    // The support address: a mail link.
    void lblTechnicalSupport_Click();

    QLabel& lblSoftwareName() { return *m_pSoftwareName; }
    QLabel& lblCompileDate() { return *m_pCompileDate; }
    QLabel& lblTechnicalSupport() { return *m_pSupport; }
    QLabel& lblTrademark() { return *m_pTrademark; }
    QPlainTextEdit& txtMailingAddress() { return *m_pAddress; }
    QPushButton& Command1(int index) { return *m_pCommand1[index == 0 ? 0 : 1]; }

    // The date of the sources this program was built from (SOURCE_DATE_EPOCH at configure time,
    // else the version's date), in local time: every build of the same sources gives the same.
    static platform::Date BuildDate();
    static std::string WarningText();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The least size at which every text shows whole (the mailing address on its lines without
    // a scroll bar, the buttons' and labels' captions), which the box takes when it is smaller.
    void FitToTexts();

    QLabel* m_pSoftwareName;
    QLabel* m_pCompileDate;
    QLabel* m_pSupport;
    QLabel* m_pTrademark;
    QPlainTextEdit* m_pAddress;
    QPushButton* m_pCommand1[2];
};

}  // namespace orv
