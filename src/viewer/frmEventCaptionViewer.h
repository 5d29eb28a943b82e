#pragma once
// The event caption dialog: a small modeless window, above all others, with one line of text.
// OK writes the text into the countdown of the viewer window that opened the dialog and marks
// its template changed; Cancel closes it with no effect. The dialog has one instance at a time,
// made when it is first opened and gone again once OK or Cancel closed it.
#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orv {

class frmCountdownViewer;

class frmEventCaptionViewer : public QDialog {
public:
    // The instance when it is loaded, else null.
    static frmEventCaptionViewer* Loaded();
    // The instance, loaded (Form_Load) when it was not.
    static frmEventCaptionViewer& Load();

    // The opening command of a viewer window: the window's caption into the text box, shown,
    // with the focus in the text box.
    static void Open(frmCountdownViewer& owner);

    QLineEdit& txtEventCaption() { return *m_pText; }
    QPushButton& cmdOk() { return *m_pOk; }
    QPushButton& cmdCancel() { return *m_pCancel; }
    frmCountdownViewer* Owner() const { return m_pOwner; }

    void cmdOk_Click();
    void cmdCancel_Click();
    // Escape closes the dialog as Cancel does.
    void reject() override { cmdCancel_Click(); }

private:
    frmEventCaptionViewer();
    void Form_Load();
    void Unload();

    QLabel* m_pLabel;
    QLineEdit* m_pText;
    QPushButton* m_pCancel;
    QPushButton* m_pOk;
    QPointer<frmCountdownViewer> m_pOwner;
};

}  // namespace orv
