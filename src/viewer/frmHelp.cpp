#include "viewer/frmHelp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/qt/QtText.h"
#include "support/clsZTFileUtilities.h"

namespace orv {

namespace {

QPointer<frmHelp>& Instance() {
    static QPointer<frmHelp> instance;
    return instance;
}

// The plain text and the title of a help page.
struct PageText {
    QString title;
    QString text;
};

PageText ReadPage(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QTextDocument document;
    document.setHtml(QString::fromUtf8(file.readAll()));
    const QString title = document.metaInformation(QTextDocument::DocumentTitle);
    return {title.isEmpty() ? QFileInfo(path).fileName() : title, document.toPlainText()};
}

}  // namespace

frmHelp* frmHelp::Loaded() { return Instance(); }

frmHelp& frmHelp::Load() {
    if (!Instance()) Instance() = new frmHelp();
    return *Instance();
}

// A window of the dialog type, with the buttons of a plain window: a window manager keeps it above
// the window it belongs to (its opener, and over an alarm window the opener lies above: clsHelp),
// which it is told only for windows of such a type.
frmHelp::frmHelp()
    : QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                           Qt::WindowCloseButtonHint) {
    setObjectName("frmHelp");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Orvane Chronelle Help");
    resize(720, 560);
    m_pSearch = new QLineEdit(this);
    m_pSearch->setObjectName("txtSearch");
    m_pSearch->setPlaceholderText("Search the help: type words and press Enter");
    // Named for a screen reader, which reads the placeholder as the field's description.
    m_pSearch->setAccessibleName("Search the help");
    m_pBrowser = new QTextBrowser(this);
    m_pBrowser->setObjectName("brwHelp");
    m_pBrowser->setAccessibleName("Help page");
    // Links between the pages open here; the pages link nowhere else.
    m_pBrowser->setOpenExternalLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pSearch);
    layout->addWidget(m_pBrowser);
    connect(m_pSearch, &QLineEdit::returnPressed, this, [this] { RunSearch(m_pSearch->text()); });
}

void frmHelp::keyPressEvent(QKeyEvent* event) {
    // The search line and the pages leave Escape to the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmHelp::ShowPage(const std::string& folder, const std::string& page) {
    m_Folder = platform::ToQ(folder);
    m_pBrowser->setSearchPaths({m_Folder});
    m_pBrowser->setSource(QUrl::fromLocalFile(QDir(m_Folder).filePath(platform::ToQ(page))));
    show();
    raise();
    activateWindow();
}

void frmHelp::RunSearch(const QString& text) {
    const QStringList words = text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    QString html = "<html><head><title>Search</title></head><body><h1>Search</h1>";
    if (words.isEmpty()) {
        html += "<p>Type one or more words in the line above and press Enter.</p>";
    } else {
        QStringList hits;
        const QStringList pages = QDir(m_Folder).entryList({"*.html"}, QDir::Files, QDir::Name);
        for (const QString& page : pages) {
            const PageText content = ReadPage(QDir(m_Folder).filePath(page));
            bool all = true;
            for (const QString& w : words) all = all && content.text.contains(w, Qt::CaseInsensitive);
            if (all)
                hits << "<li><a href=\"" + page.toHtmlEscaped() + "\">" + content.title.toHtmlEscaped() + "</a></li>";
        }
        html += "<p>Pages with " + words.join(' ').toHtmlEscaped() + ":</p>";
        html += hits.isEmpty() ? QString("<p>No page holds all of these words.</p>") : "<ul>" + hits.join("") + "</ul>";
    }
    html += "<p><a href=\"contents.html\">Contents</a> | <a href=\"index.html\">Index</a></p></body></html>";
    m_pBrowser->setHtml(html);
}

}  // namespace orv
