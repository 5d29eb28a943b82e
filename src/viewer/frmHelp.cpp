#include "viewer/frmHelp.h"

#include <QAccessible>
#include <QAccessibleWidget>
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
#include <QWindow>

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

// The link of a help page the keyboard reached, as a screen reader sees it: a child of the page
// that never shows on the screen, whose object has the link role, is named by the link's text and
// stands at the link's place. Being the page's child, the page lists it among its children (a
// reader drops the word of an object its parent does not list), while the page keeps Qt's own
// object, which reads the page's text.
class HelpLinkMark : public QWidget {
public:
    HelpLinkMark(QTextBrowser* browser, const QTextCursor& link)
        : QWidget(browser), browser_(browser), text_(link.selectedText().simplified()), start_(link.selectionStart()), end_(link.selectionEnd()) {
        setObjectName("helpLink");
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

    const QString& Text() const { return text_; }
    bool Reached() const {
        const QTextCursor at = browser_->textCursor();
        return browser_->hasFocus() && at.selectionStart() == start_ && at.selectionEnd() == end_;
    }
    // The link's place on the screen.
    QRect Place() const {
        QTextCursor from(browser_->document());
        from.setPosition(start_);
        QTextCursor to(browser_->document());
        to.setPosition(end_);
        const QRect area = browser_->cursorRect(from).united(browser_->cursorRect(to));
        return QRect(browser_->viewport()->mapToGlobal(area.topLeft()), area.size());
    }

private:
    QTextBrowser* browser_;  // its parent
    QString text_;
    int start_;
    int end_;
};

class HelpLinkAccessible : public QAccessibleWidget {
public:
    explicit HelpLinkAccessible(HelpLinkMark* mark) : QAccessibleWidget(mark, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? Mark()->Text() : QString(); }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = true;
        s.linked = true;
        s.focused = Mark()->Reached();
        return s;
    }
    QRect rect() const override { return Mark()->Place(); }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QStringList actionNames() const override { return {}; }

private:
    HelpLinkMark* Mark() const { return static_cast<HelpLinkMark*>(widget()); }
};

QAccessibleInterface* HelpLinkInterface(const QString&, QObject* object) {
    if (auto* mark = dynamic_cast<HelpLinkMark*>(object)) return new HelpLinkAccessible(mark);
    return nullptr;
}

// The help pages' browser. Tab and Shift+Tab move the keyboard from link to link, which the
// browser by itself tells no screen reader (it only marks the link's text). So as the keyboard
// reaches a link, the reader is told that the keyboard is on that link ("Contents link" is heard);
// when it leaves the links, that it is on the page.
class HelpBrowser : public QTextBrowser {
public:
    explicit HelpBrowser(QWidget* parent) : QTextBrowser(parent) {
        static const bool installed = (QAccessible::installFactory(&HelpLinkInterface), true);
        (void)installed;
        // A new page has none of the old one's links.
        connect(this, &QTextBrowser::sourceChanged, this, [this] { ForgetLink(); });
        connect(document(), &QTextDocument::contentsChange, this, [this] { ForgetLink(); });
    }
    // The document goes with the browser's parts, after this object's own.
    ~HelpBrowser() override { disconnect(document(), nullptr, this, nullptr); }

protected:
    bool focusNextPrevChild(bool next) override {
        const bool moved = QTextBrowser::focusNextPrevChild(next);
        if (QAccessible::isActive() && hasFocus()) {
            const QTextCursor at = textCursor();
            ForgetLink();
            QObject* now = this;
            if (at.hasSelection() && !at.charFormat().anchorHref().isEmpty()) now = link_ = new HelpLinkMark(this, at);
            QAccessibleEvent event(now, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
        return moved;
    }

private:
    // The link of the last link reached goes once the keyboard moves on.
    void ForgetLink() { delete link_.data(); }

    QPointer<HelpLinkMark> link_;
};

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
    m_pBrowser = new HelpBrowser(this);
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
