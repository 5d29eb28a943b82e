#include "display/frmAlarm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "display/DateFormat.h"
#include "display/ElasticPanel.h"
#include "display/Pictures.h"
#include "display/clsMoveForm.h"
#include "display/modCountdown.h"
#include "platform/Clock.h"
#include "platform/AppInfo.h"
#include "platform/ErrorBox.h"
#include "platform/Services.h"
#include "platform/qt/QtText.h"
#include "display/QtTranslateForm.h"
#include "platform/qt/Twips.h"
#include "platform/qt/WindowOwner.h"
#include "platform/qt/X11WindowState.h"
#include "support/Globals.h"
#include "support/clsToken.h"
#include "support/clsZTFileUtilities.h"
#include "support/modTranslation.h"

namespace orv {
namespace {

namespace twips = platform::twips;
using platform::ErrorLabel;
using platform::Guarded;

frmAlarm* gLoaded = nullptr;

// The design, in twips: the client area, the Ok button and the error line.
constexpr double kWidth = 5985, kHeight = 3090;
constexpr double kOkLeft = 4440, kOkTop = 2640, kOkWidth = 1530, kOkHeight = 375;
constexpr double kErrLeft = 75, kErrTop = 2430, kErrWidth = 3690, kErrHeight = 555;
// Room left and right of the widest line of the text, in twips.
constexpr double kTextMargin = 120;
// How long after the window takes the keyboard Enter and Space still answer nothing.
constexpr std::int64_t kFirstSecondMs = 1000;

std::string Tr(const std::string& english) { return modTranslation::Translate(gsLanguageCode, english); }

// The language the window's texts are translated into: the loaded token set's.
std::string LanguageOfTokens() { return gclsToken ? gclsToken->LanguageCode() : gsLanguageCode; }

// The hourglass for as long as the object lives.
class Hourglass {
public:
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

// A failed play's text: what the window says, then why the player refused.
std::string FailureText(const std::string& english, const std::string& why) {
    return why.empty() ? Tr(english) : Tr(english) + "\r\n" + why;
}

}  // namespace

frmAlarm& frmAlarm::Default() {
    if (!gLoaded) {
        gLoaded = new frmAlarm();
        gLoaded->Form_Load();
    }
    return *gLoaded;
}

frmAlarm* frmAlarm::Loaded() { return gLoaded; }

frmAlarm::frmAlarm()
    // A window of its own, neither a dialog of the countdown window nor a tool window. A window
    // manager places a window that belongs to another with that one: on its desktop (KWin), or it
    // moves and un-minimises that window to show it (mutter), switches to its desktop (icewm), and
    // fluxbox may end when such a window on every desktop goes; task bars leave it out, and KWin
    // hides a program's tool windows while another program is active. The countdown window still
    // owns it for the program's own input (RingAlarm), which a window manager is not told.
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    // The program ends with its countdown window, never because the alarm window closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Window lists show the program's name.
    setWindowTitle(QString::fromUtf8(platform::kProductName));
    const auto px = [this](double t) { return twips::ToPixelEdge(t, logicalDpiX()); };
    const auto py = [this](double t) { return twips::ToPixelEdge(t, logicalDpiY()); };
    setFixedSize(px(kWidth), py(kHeight));

    m_c1eAlarm = new ElasticPanel(this);
    m_c1eAlarm->setObjectName("c1eAlarm");
    m_c1eAlarm->setAccessibleName(QStringLiteral("Message"));
    m_c1eAlarm->Move(0, 0, kWidth, kHeight);
    m_c1eAlarm->setPicture(ClockPicture());
    m_c1eAlarm->setFontName("Times New Roman");
    m_c1eAlarm->setFontsize(20.25f);
    m_c1eAlarm->setFontBold(true);

    m_Command1 = new QPushButton(QStringLiteral("&Ok"), m_c1eAlarm);
    m_Command1->setObjectName("Command1");
    m_Command1->setToolTip(QStringLiteral("This is your Orvane Alarm form"));
    m_Command1->setGeometry(px(kOkLeft), py(kOkTop), px(kOkLeft + kOkWidth) - px(kOkLeft),
                            py(kOkTop + kOkHeight) - py(kOkTop));
    m_Command1->setDefault(true);
    // Keys typed for another program must not answer it (see AnswersKey).
    m_Command1->installEventFilter(this);
    m_c1eAlarm->installEventFilter(this);
    QObject::connect(m_Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    m_lblErr = new QLabel(QStringLiteral("Label1"), m_c1eAlarm);
    m_lblErr->setObjectName("lblErr");
    m_lblErr->setGeometry(px(kErrLeft), py(kErrTop), px(kErrLeft + kErrWidth) - px(kErrLeft),
                          py(kErrTop + kErrHeight) - py(kErrTop));
    m_lblErr->setAlignment(Qt::AlignCenter);
    m_lblErr->setWordWrap(true);
    // The only sign that the alarm is silent: drawn on its own backing, in the desktop's pair of
    // colours made to be read together (a tool tip's), whatever the picture behind it.
    m_lblErr->setAutoFillBackground(true);
    QPalette palette = m_lblErr->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::ToolTipText));
    m_lblErr->setPalette(palette);
    m_lblErr->hide();  // shown when there is something to say
    // The program hands it the keyboard that comes to a window it covers, and gives the keyboard
    // back to the dialog that had it as it closes.
    platform::KeepReachableByKeyboard(*this);
}

frmAlarm::~frmAlarm() {
    if (gLoaded == this) gLoaded = nullptr;
}

void frmAlarm::Form_Load() {
    const ErrorLabel label = ErrorLabel::None();
    Hourglass hourglass;
    Guarded(label, [&] { orv::TranslateQtForm(LanguageOfTokens(), *this); });
    Guarded(label, [&] { m_lblErr->clear(); });
    clsZTFileUtilities fu;
    Guarded(label, [&] {
        if (fu.FileExists(m_sEventImageFileName)) m_c1eAlarm->setPicture(LoadPicture(m_sEventImageFileName));
    });
    Guarded(label, [&] {
        const platform::Date now = platform::Now();
        m_c1eAlarm->setCaption(Tr("You have reached your Event") + " \r\nIt is now \r\n" +
                               FormatDate(now, "medium Date") + " " + FormatDate(now, "Long Time"));
    });
    Guarded(label, [&] { FitToCaption(); });
    m_sSoundFile = gsAlarmFileName;
    // The countdown's own sound; when there is none, the program's; a sound that fails is told
    // in lblErr, never in a box. The window does not wait for the sound: a failure the player finds
    // once it has tried is told into the open window.
    Guarded(label, [&] {
        const std::string ownSound = m_sSoundFile;
        const std::string programSound = gsAppPath + "/Alarm.wav";
        std::string problem;
        if (!ownSound.empty() && fu.FileExists(ownSound)) {
            // Whatever failed (a file the player cannot decode or that holds no sound, no server to
            // play on), the player says why.
            problem = StartSound(fu, ownSound, "The alarm sound could not be played.");
        } else if (fu.FileExists(programSound)) {
            problem = StartSound(fu, programSound, "Alarm sound is missing. So RING RING.");
        } else {
            problem = Tr("Alarm sound is missing. So RING RING.");
        }
        if (!problem.empty()) SetSoundProblem(problem);
    });
    // The window grows to show the whole of what the error line says.
    Guarded(label, [&] { FitToCaption(); });
    Centre();
}

std::string frmAlarm::StartSound(clsZTFileUtilities& fu, const std::string& path, const std::string& english) {
    const QPointer<frmAlarm> self(this);
    const auto outcome = [self, english](const std::string& failure) {
        if (self && !failure.empty()) self->TellSoundProblem(FailureText(english, failure));
    };
    if (!fu.Play_AviMCI(path, outcome)) return FailureText(english, platform::sound().LastError());
    // It plays, but perhaps into nothing: with no sound server and no sound card the back end plays
    // into silence without a word. The sound is tried all the same, so a server that comes back
    // plays the next alarm.
    const std::string unheard = platform::sound().WhyUnheard();
    return unheard.empty() ? std::string() : FailureText("The alarm sound could not be played.", unheard);
}

void frmAlarm::SetSoundProblem(const std::string& problem) {
    m_lblErr->setText(platform::ToQ(problem));
    // A screen reader reads the lines, not the line end's characters.
    m_lblErr->setAccessibleName(platform::ToQ(problem).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    m_lblErr->setVisible(!problem.empty());
}

void frmAlarm::TellSoundProblem(const std::string& problem) {
    Guarded(ErrorLabel::None(), [&] {
        SetSoundProblem(problem);
        // The window grows to show the whole line, about the centre it has where it stands.
        const QSize before = size();
        FitToCaption();
        const QSize growth = minimumSize() - before;
        if (isVisible()) move(pos() - QPoint(growth.width() / 2, growth.height() / 2));
    });
}

void frmAlarm::FitToCaption() {
    const double dpiX = logicalDpiX(), dpiY = logicalDpiY();
    QFont font(m_c1eAlarm->PaintFamily());
    font.setPointSizeF(static_cast<double>(m_c1eAlarm->Fontsize()));
    font.setBold(m_c1eAlarm->FontBold());
    font.setItalic(m_c1eAlarm->FontItalic());
    const QFontMetricsF metrics(font, m_c1eAlarm);
    QString text = platform::ToQ(m_c1eAlarm->Caption());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    double widest = 0;
    for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line.trimmed()));
    // The text stands centred in the panel: it must end above the band of the error line and the
    // button at the bottom, so the band lies below it and above it alike.
    const int band = twips::ToPixelEdge(kHeight, dpiY) - twips::ToPixelEdge(kErrTop, dpiY);
    const double textHeight = static_cast<double>(lines.size()) * metrics.lineSpacing();
    const int width = std::max(twips::ToPixelEdge(kWidth, dpiX),
                               static_cast<int>(std::ceil(widest)) + 2 * twips::ToPixelEdge(kTextMargin, dpiX));
    // The error line is as tall as its text needs at its width in the desktop's font; what it
    // needs beyond the design's height the window grows by.
    const int errWidth = twips::ToPixelEdge(kErrLeft + kErrWidth, dpiX) - twips::ToPixelEdge(kErrLeft, dpiX);
    const int errHeight = twips::ToPixelEdge(kErrTop + kErrHeight, dpiY) - twips::ToPixelEdge(kErrTop, dpiY);
    const int errExtra = m_lblErr->text().isEmpty() ? 0 : std::max(0, m_lblErr->heightForWidth(errWidth) - errHeight);
    m_lblErr->resize(errWidth, errHeight + errExtra);
    // The text is centred: the band below it, grown by the error line's extra height, is kept
    // above it as well.
    const int height = std::max(twips::ToPixelEdge(kHeight, dpiY) + errExtra,
                                static_cast<int>(std::ceil(textHeight)) + 2 * (band + errExtra));
    setFixedSize(width, height);
    m_c1eAlarm->Move(0, 0, twips::FromPixels(width, dpiX), twips::FromPixels(height, dpiY));
    // The button keeps its place in the bottom right corner, the error line its place at the left.
    const int right = width - twips::ToPixelEdge(kWidth, dpiX);
    const int below = height - twips::ToPixelEdge(kHeight, dpiY);
    m_Command1->move(twips::ToPixelEdge(kOkLeft, dpiX) + right, twips::ToPixelEdge(kOkTop, dpiY) + below);
    m_lblErr->move(twips::ToPixelEdge(kErrLeft, dpiX), twips::ToPixelEdge(kErrTop, dpiY) + below - errExtra);
}

void frmAlarm::Centre() {
    clsMoveForm mover;
    mover.Refresh(*this);
    mover.CenterForm(*this);
}

void frmAlarm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // It shows on the desktop the user is on (on every desktop, also when the countdown is on
    // another one), and asks for attention until it has the keyboard: a window manager that will
    // not show it or give it the keyboard marks it and its desktop as urgent. The window is not
    // mapped yet, so the window manager reads this as it takes it on.
    if (!event->spontaneous()) {
        platform::x11::ShowOnEveryDesktop(*this);
        platform::x11::SetUrgent(*this, true);
        m_bUrgent = true;
        if (!m_bWatchingActive) {
            m_bWatchingActive = true;
            qApp->installEventFilter(this);
            platform::x11::WatchActiveWindow(*this, [this] { WithdrawUrgencyOnceActive(); });
        }
        // Once the window manager has taken it on: in the task bar and the window switcher (xfwm4
        // leaves a dialog out until asked), and activated, also by a window manager that keeps it
        // unmapped (i3 behind a full-screen window leaves that full screen).
        QTimer::singleShot(0, this, [this] {
            if (!isVisible()) return;
            platform::x11::KeepInWindowSwitcher(*this);
            if (!isActiveWindow()) platform::x11::AskToActivate(*this);
        });
    }
    if (!m_bCentred) {
        m_bCentred = true;
        Centre();
    }
    // A menu open when the alarm rings holds the keyboard until it closes, and Enter would run its
    // highlighted item: it closes, so that the keys reach this window.
    for (QWidget* popup = QApplication::activePopupWidget(); popup;) {
        popup->close();
        QWidget* next = QApplication::activePopupWidget();
        popup = next != popup ? next : nullptr;
    }
    // The window takes the keyboard when it opens, so Enter presses its default button, Ok.
    m_Command1->setFocus();
    activateWindow();
}

void frmAlarm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    // The moment it takes the keyboard starts its first second (see AnswersKey).
    if (!isActiveWindow())
        m_keyboardSince.reset();
    else if (!m_keyboardSince)
        m_keyboardSince = platform::clock().ElapsedMilliseconds();
    WithdrawUrgencyOnceActive();
}

void frmAlarm::WithdrawUrgencyOnceActive() {
    // It calls for attention until it has the keyboard as the window manager sees it too: Qt gives
    // the keyboard to the window it activates itself, and a window manager that does not let the
    // window in (KWin, with the user typing in another program) takes it back at once.
    if (!m_bUrgent || !isVisible() || !isActiveWindow() || !platform::x11::ActiveByWindowManager(*this)) return;
    m_bUrgent = false;
    platform::x11::SetUrgent(*this, false);
}

bool frmAlarm::AnswersKey(const QKeyEvent& event) const {
    // Keys held down since before the window had the keyboard (their repeats), and Enter or Space
    // in its first second with the keyboard, belong to what the user was typing elsewhere: the
    // alarm would be answered before it could be read, and the sound would stop with it. A key
    // pressed before the window had the keyboard answers nothing either: only its release, which
    // answers nothing, comes here.
    if (event.isAutoRepeat() || !m_keyboardSince) return false;
    return platform::clock().ElapsedMilliseconds() - *m_keyboardSince >= kFirstSecondMs;
}

bool frmAlarm::eventFilter(QObject* watched, QEvent* event) {
    // A window of the program shown while it is open (the countdown window, opened after an alarm
    // at start, which may stay on top too) does not cover it: no window manager keeps it above a
    // window it does not belong to. Windows opened over it belong to it and stay above.
    if (event->type() == QEvent::Show && watched != this && watched->isWidgetType() && isVisible()) {
        auto* shown = static_cast<QWidget*>(watched);
        const QWindow* handle = shown->windowHandle();
        const QWindow* own = windowHandle();
        if (shown->isWindow() && handle && own && shown->windowType() != Qt::Popup && shown->windowType() != Qt::ToolTip &&
            !own->isAncestorOf(handle, QWindow::IncludeTransients))
            QTimer::singleShot(0, this, [this] {
                if (isVisible()) raise();
            });
        return false;
    }
    // Enter and Space on the button (which presses it) and on the picture.
    if (event->type() == QEvent::KeyPress && (watched == m_Command1 || watched == m_c1eAlarm)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool answering = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                               (key->key() == Qt::Key_Space && watched == m_Command1);
        if (answering && !AnswersKey(*key)) return true;
        // The user's own key: the window has the keyboard.
        if (key->spontaneous()) WithdrawUrgencyOnceActive();
    }
    return QWidget::eventFilter(watched, event);
}

void frmAlarm::Command1_Click() {
    clsZTFileUtilities().CloseAllMCI();
    m_bUnloading = true;
    close();
}

void frmAlarm::Form_Unload() {
    const ErrorLabel label = ErrorLabel::None();
    Hourglass hourglass;
    Guarded(label, [&] {
        if (!m_sSoundFile.empty() && clsZTFileUtilities().FileExists(m_sSoundFile)) clsZTFileUtilities().CloseAllMCI();
    });
}

void frmAlarm::closeEvent(QCloseEvent* event) {
    // Ok is the only way out.
    if (!m_bUnloading) {
        event->ignore();
        return;
    }
    Form_Unload();
    if (gLoaded == this) gLoaded = nullptr;
    // The keyboard goes back (to the dialog that had it) while this window still has it.
    platform::ReturnKeyboardBeforeClosing(*this);
    event->accept();
}

void frmAlarm::keyPressEvent(QKeyEvent* event) {
    // Escape does not close the window either.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // Enter presses Ok wherever the keyboard is in the window: a click on the picture takes it from
    // the button, and this window is no dialog whose default button would answer Enter from there.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        if (AnswersKey(*event)) m_Command1->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace orv
