/*
 * Builds and runs the translation prompt. The constructor lays out two tab pages in twips and lets
 * the fixed-size window grow where the style's tab bar and frame need more room. Each showing goes
 * through setVisible, which runs Form_Load to fill the language, the English text and the list
 * from the token before the window appears. All four command buttons lead into cmdCommands_Click:
 * OK replaces the token's entry in its set and calls SaveTokens, Cancel and Shutdown reject, and
 * Email opens a mail link. InstallTranslationPrompt gives modTranslation a function that runs a
 * fresh modal dialog for each missing text and ends the program after Shutdown.
 */
#include "display/frmTranslation.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QUrl>

#include "display/EndProgram.h"
#include "display/TwipsPlacement.h"
#include "display/modForm.h"
#include "platform/ErrorBox.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowOwner.h"
#include "support/clsToken.h"
#include "support/clsTokens.h"
#include "support/clsZTFileUtilities.h"
#include "support/modTranslation.h"

namespace orv {

namespace {

// A list line that sorts by its text, letter case aside, as a sorted list box does.
class SortedLine : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    // Compares with case folded first and falls back to the exact comparison only for texts that
    // differ in case alone, so "apple" sorts before "Banana" although 'B' comes before 'a' in code
    // order, and "abc" and "ABC" still get a fixed order.
    bool operator<(const QListWidgetItem& other) const override {
        const int folded = QString::compare(text(), other.text(), Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : text() < other.text();
    }
};

// A page's client area in the design, and the room kept below and right of its lowest and
// rightmost control, in twips.
constexpr int kPageWidthTwips = 6810;
constexpr int kPageHeightTwips = 4125;
// 90 twips is 6 pixels at 96 dots per inch.
constexpr int kPageMarginTwips = 90;

// Highlight takes the style's selection colours, Window puts the label on the text-entry
// background (Base), and Notice is white on a fixed dark red.
enum class Colours { Highlight, Window, Notice };

// Bold labels also get the 8.25-point dialog font and centring; plain ones keep the application
// font and default alignment.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, Colours colours, bool bold) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    // Without a filled background the label is transparent and the Window colour set below would
    // not show.
    label->setAutoFillBackground(true);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    switch (colours) {
        case Colours::Highlight:
            // Read from the label's own palette before it is overwritten, so Highlight copies the
            // current style's selection colours.
            palette.setColor(QPalette::Window, palette.color(QPalette::Highlight));
            palette.setColor(QPalette::WindowText, palette.color(QPalette::HighlightedText));
            break;
        case Colours::Window: palette.setColor(QPalette::Window, palette.color(QPalette::Base)); break;
        case Colours::Notice:
            palette.setColor(QPalette::Window, QColor(192, 0, 0));
            palette.setColor(QPalette::WindowText, Qt::white);
            break;
    }
    label->setPalette(palette);
    if (bold) {
        // The dialog font: sans-serif, 8.25 points, bold.
        QFont font = QApplication::font();
        font.setPointSizeF(8.25);
        font.setBold(true);
        label->setFont(font);
        label->setAlignment(Qt::AlignCenter);
    }
    return label;
}

}  // namespace

frmTranslation::frmTranslation(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_C1Tab1(new QTabWidget(this)),
      m_lstTranslations(nullptr),
      m_cmdCopy(nullptr),
      m_lblCurrentLanguage(nullptr),
      m_txtEnglishToken(nullptr),
      m_txtTranslatedToken(nullptr) {
    setObjectName("frmTranslation");
    setWindowTitle(QStringLiteral("Translation Form"));
    setModal(true);
    // The design size, which the page minimums below may enlarge; at 96 dots per inch it is 460 by
    // 300 pixels.
    setFixedSize(platform::twips::ToPixelEdge(kWidthTwips, logicalDpiX()),
                 platform::twips::ToPixelEdge(kHeightTwips, logicalDpiY()));

    m_C1Tab1->setObjectName("C1Tab1");
    PlaceInTwips(*m_C1Tab1, 0, 0, kWidthTwips, kHeightTwips);
    auto* page0 = new QWidget;
    page0->setObjectName("C1Elastic1");
    auto* page1 = new QWidget;
    page1->setObjectName("C1Elastic2");
    m_C1Tab1->addTab(page0, QStringLiteral("Translation"));
    m_C1Tab1->addTab(page1, QStringLiteral("Translations"));

    // The list page.
    m_lstTranslations = new QListWidget(page1);
    m_lstTranslations->setObjectName("lstTranslations");
    // With sorting on, the list orders the lines FillTranslationList adds by SortedLine's
    // comparison.
    m_lstTranslations->setSortingEnabled(true);
    PlaceInTwips(*m_lstTranslations, 90, 105, 6645, 3180);
    m_cmdCopy = new QPushButton(QStringLiteral("Copy"), page1);
    m_cmdCopy->setObjectName("cmdCopy");
    // Not auto-default, so Copy does not take the Enter key when it has the focus.
    m_cmdCopy->setAutoDefault(false);
    PlaceInTwips(*m_cmdCopy, 5505, 3555, 1020, 480);

    // The translation page.
    const auto place = [](QWidget* w, int left, int top, int width, int height) { PlaceInTwips(*w, left, top, width, height); };
    place(MakeLabel(page0, "Label3", QStringLiteral("Current Langauge:"), Colours::Highlight, true), 180, 45, 1845, 330);
    m_lblCurrentLanguage = MakeLabel(page0, "lblCurrentLanguage", QString(), Colours::Highlight, false);
    place(m_lblCurrentLanguage, 2430, 45, 1440, 330);
    place(MakeLabel(page0, "Label4", QStringLiteral("Select a Phrase from the list and then you can translate it below."),
                    Colours::Highlight, false),
          150, 465, 6465, 435);
    // A text box under its bold heading; the heading's access key moves into the box.
    const auto textBox = [&](const char* labelName, const char* caption, QRect labelTwips, const char* boxName,
                             QRect boxTwips) {
        QLabel* label = MakeLabel(page0, labelName, QString::fromLatin1(caption), Colours::Window, true);
        place(label, labelTwips.x(), labelTwips.y(), labelTwips.width(), labelTwips.height());
        auto* box = new QLineEdit(page0);
        box->setObjectName(QString::fromLatin1(boxName));
        place(box, boxTwips.x(), boxTwips.y(), boxTwips.width(), boxTwips.height());
        // The buddy lets the heading's access key (Alt+E, Alt+T) move the focus into its box.
        label->setBuddy(box);
        return box;
    };
    m_txtEnglishToken = textBox("Label2", "&English Phrase", {150, 900, 6300, 330}, "txtEnglishToken", {90, 1245, 6570, 330});
    m_txtTranslatedToken = textBox("Label1", "&Translation of Phrase", {90, 1845, 6330, 420}, "txtTranslatedToken",
                                   {150, 2310, 6600, 360});
    place(MakeLabel(page0, "Label5",
                    QStringLiteral("Notice. If you see this form then something was not translated from English to your "
                                   "Langauge. Please, please,please press E-Mail button to report."),
                    Colours::Notice, true),
          420, 2880, 4890, 705);

    // Each button's index is its Command value, which also numbers its object name (cmdCommands_N)
    // and picks its slot in m_cmdCommands.
    const struct {
        int index;
        const char* caption;
        int left, top, width, height;
    } buttons[] = {
        {Email, "&Email", 5430, 2910, 1185, 660},
        {Shutdown, "&Shutdown", 1695, 3660, 1200, 450},
        {Cancel, "Cancel", 4260, 3660, 1215, 450},
        {OK, "&OK", 5595, 3660, 1170, 450},
    };
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption), page0);
        button->setObjectName(QStringLiteral("cmdCommands_%1").arg(b.index));
        // The Enter key stores the typed translation: OK is the one default button.
        button->setAutoDefault(false);
        button->setDefault(b.index == OK);
        place(button, b.left, b.top, b.width, b.height);
        // The index is captured by value, so each button reports its own command.
        connect(button, &QPushButton::clicked, this, [this, index = b.index] { cmdCommands_Click(index); });
        m_cmdCommands[static_cast<std::size_t>(b.index)] = button;
    }

    // Each page holds its controls whole, with the design's room around them, however much of the
    // window this style's tab bar and frame take: the window grows beyond its design to fit them.
    const int margin = platform::twips::ToPixelEdge(kPageMarginTwips, logicalDpiY());
    const QSize designPage(platform::twips::ToPixelEdge(kPageWidthTwips, logicalDpiX()),
                           platform::twips::ToPixelEdge(kPageHeightTwips, logicalDpiY()));
    for (QWidget* page : {page0, page1}) {
        QRect used;
        // right() is left + width − 1, hence the + 1 below.
        for (const QWidget* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) used |= control->geometry();
        // On the list page the list ends at 90 + 6645 = 6735 twips; with the 90 margin that is
        // 6825, just over the 6810 design width, so the list decides that page's minimum width.
        page->setMinimumSize(designPage.expandedTo(QSize(used.right() + 1 + margin, used.bottom() + 1 + margin)));
    }
    // The tab widget's minimum hint adds its tab bar and frame to the largest page minimum;
    // expandedTo keeps at least the design size.
    const QSize whole = m_C1Tab1->minimumSizeHint().expandedTo(size());
    setFixedSize(whole);
    // The tab widget fills the whole enlarged window.
    m_C1Tab1->setGeometry(0, 0, whole.width(), whole.height());

    connect(m_C1Tab1, &QTabWidget::currentChanged, this, [this](int index) { C1Tab1_TabChange(index); });
}

void frmTranslation::setVisible(bool visible) {
    // Each showing loads the dialog anew, before the window system sees it.
    if (visible && !isVisible()) {
        Form_Load();
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
        // Above the window the user works in, and above the alarm window (linked after the load,
        // whose change of the window's flags may make the window anew).
        platform::SetOwner(*this, nullptr);
    }
    QDialog::setVisible(visible);
}

void frmTranslation::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The translation box gets the focus on every showing and every reactivation, so typing lands
    // there.
    m_txtTranslatedToken->setFocus();
}

void frmTranslation::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) m_txtTranslatedToken->setFocus();
}

void frmTranslation::Form_Load() {
    // The program's own busy pointer goes back to the arrow.
    while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
    modForm::SetFormTopMost(*this);
    m_lblCurrentLanguage->setText(m_Token ? platform::ToQ(m_Token->LanguageCode()) : QString());
    m_txtEnglishToken->setText(m_Token ? platform::ToQ(m_Token->EnglishToken()) : QString());
    // The box starts empty on every showing.
    m_txtTranslatedToken->clear();
    // The translation page comes first, ready for typing.
    m_C1Tab1->setCurrentIndex(0);
    FillTranslationList();
}

void frmTranslation::C1Tab1_TabChange(int iNewTab) {
    // The list is rebuilt each time its page is chosen.
    if (iNewTab == 1) FillTranslationList();
}

void frmTranslation::FillTranslationList() {
    m_lstTranslations->clear();
    // With no token the list stays empty.
    if (!m_Token) return;
    for (const auto& token : m_Token->clsTokens())
        m_lstTranslations->addItem(new SortedLine(platform::ToQ(token->EnglishToken() + " / " + token->TranslatedToken())));
}

void frmTranslation::cmdCommands_Click(int index) {
    switch (index) {
        case OK:
            // Without a token or with either box empty, OK stores nothing but still closes the
            // dialog as accepted.
            if (m_Token && !m_txtTranslatedToken->text().isEmpty() && !m_txtEnglishToken->text().isEmpty()) {
                clsToken& token = *m_Token;
                // The English text stored is the one asked for, whatever the box was edited to.
                platform::Guarded(platform::ErrorLabel::None(), [&] {
                    clsTokens& tokens = token.clsTokens();
                    // The set's key is the language code joined to the English text: language "de"
                    // with English "Stop" is looked up as "deStop". The old entry goes first so
                    // Add does not meet a duplicate.
                    if (tokens.Exists(token.LanguageCode() + token.EnglishToken()))
                        tokens.Remove(token.LanguageCode(), token.EnglishToken());
                    token.setTranslatedToken(platform::FromQ(m_txtTranslatedToken->text()));
                    tokens.Add(token.LanguageCode(), token.EnglishToken(), token.TranslatedToken());
                    token.SaveTokens();
                });
            }
            // Dirty is cleared whether or not anything was stored.
            if (m_Token) m_Token->setDirty(false);
            accept();
            break;
        case Cancel:
            if (m_Token) m_Token->setDirty(false);
            reject();
            break;
        case Email:
            // The window's id goes with the link as its owner; the dialog stays open.
            clsZTFileUtilities().InternetOpen(
                MailLink(platform::FromQ(m_txtEnglishToken->text()), platform::FromQ(m_txtTranslatedToken->text())),
                static_cast<std::intptr_t>(winId()));
            break;
        case Shutdown:
            // Only the flag is set here; the code that ran the dialog reads ShutdownRequested and
            // ends the program.
            m_bShutdown = true;
            reject();
            break;
        default: break;
    }
}

std::string frmTranslation::MailLink(const std::string& sEnglish, const std::string& sTranslated) {
    const auto encoded = [](const std::string& text) {
        // With its default arguments, percent-encoding keeps only letters, digits and -._~ as they
        // are: "Stop & Go" becomes "Stop%20%26%20Go". The colon between the two texts stays
        // literal.
        const QByteArray bytes = QUrl::toPercentEncoding(platform::ToQ(text));
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    };
    return std::string("mailto:") + kSupportMailAddress + "?subject=TranslationRequired:" + encoded(sEnglish) + ":" +
           encoded(sTranslated);
}

void InstallTranslationPrompt() {
    modTranslation::setTranslationPrompt([](const std::shared_ptr<clsToken>& token) {
        // Without an application there is no window to ask with: the text stays untranslated.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
        bool shutdown = false;
        {
            // The dialog is destroyed when the block ends, so its window is gone before EndProgram
            // runs.
            frmTranslation dialog;
            dialog.setToken(token);
            // exec runs the dialog modally; the Translate call that asked for it waits until the
            // dialog closes.
            dialog.exec();
            shutdown = dialog.ShutdownRequested();
        }
        if (shutdown) EndProgram();
    });
}

}  // namespace orv
