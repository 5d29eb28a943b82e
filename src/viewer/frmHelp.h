#pragma once
// The help window: the help pages in a text browser, with a search line that lists the pages
// holding every word typed. Escape closes it, as it closes the program's other windows.
#include <QWidget>
#include <string>

class QKeyEvent;
class QLineEdit;
class QTextBrowser;

namespace orv {

class frmHelp : public QWidget {
public:
    // The program's one help window, made on first use; null while none is open.
    static frmHelp* Loaded();
    static frmHelp& Load();

    // Shows a page (a file of the help folder) and brings the window to the front.
    void ShowPage(const std::string& folder, const std::string& page);
    // Lists the pages of the current help folder that hold every word of the text, as links.
    void RunSearch(const QString& text);

    QTextBrowser& Browser() { return *m_pBrowser; }
    QLineEdit& SearchLine() { return *m_pSearch; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    frmHelp();

    QLineEdit* m_pSearch;
    QTextBrowser* m_pBrowser;
    QString m_Folder;
};

}  // namespace orv
