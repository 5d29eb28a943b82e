#include "viewer/frmDateTimePickerViewer.h"

#include <QDateEdit>
#include <algorithm>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

#include "model/clsCountdown.h"
#include "platform/Clock.h"
#include "platform/ErrorBox.h"
#include "platform/qt/X11WindowState.h"
#include "display/QtTranslateForm.h"
#include "display/modForm.h"
#include "support/Globals.h"
#include "support/clsToken.h"
#include "support/modTranslation.h"
#include "viewer/DialogLayout.h"
#include "viewer/frmCountdownViewer.h"

namespace orv {

namespace {

QPointer<frmDateTimePickerViewer>& Instance() {
    static QPointer<frmDateTimePickerViewer> instance;
    return instance;
}

constexpr std::int64_t kSecondsPerDay = 86400;

// The time picker. A half of the day typed in part ("02:05:09 P") is the half it begins; the
// field would otherwise keep the half it showed before while it shows the new one begun. A part
// that two halves begin with is no half yet, and Enter waits until it is whole.
class TimeField : public QTimeEdit {
public:
    using QTimeEdit::QTimeEdit;

    QValidator::State validate(QString& input, int& pos) const override {
        const QValidator::State state = QTimeEdit::validate(input, pos);
        if (state != QValidator::Intermediate) return state;
        QString whole = WithWholeHalf(input);
        if (whole == input) return state;
        int wholePos = static_cast<int>(whole.size());
        if (QTimeEdit::validate(whole, wholePos) != QValidator::Acceptable) return state;
        input = whole;
        pos = wholePos;
        return QValidator::Acceptable;
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && !hasAcceptableInput()) {
            event->accept();
            return;
        }
        QTimeEdit::keyPressEvent(event);
    }

private:
    // The text with its last word, when it begins exactly one of the halves' designators as the
    // field shows them, made that whole designator.
    QString WithWholeHalf(const QString& text) const {
        const qsizetype blank = text.lastIndexOf(u' ');
        const QString part = text.mid(blank + 1);
        if (part.isEmpty()) return text;
        const QString am = locale().amText().toUpper(), pm = locale().pmText().toUpper();
        const bool isAm = am.startsWith(part, Qt::CaseInsensitive), isPm = pm.startsWith(part, Qt::CaseInsensitive);
        if (isAm == isPm) return text;
        return text.left(blank + 1) + (isAm ? am : pm);
    }
};

}  // namespace

std::string TimerCommandForSpan(platform::Date now, platform::Date eventDate) {
    const std::int64_t span = std::max<std::int64_t>(0, eventDate.Seconds() - now.Seconds());
    return "=" + std::to_string(span / kSecondsPerDay) + "d" + std::to_string(span % kSecondsPerDay / 3600) + "h" +
           std::to_string(span % 3600 / 60) + "n" + std::to_string(span % 60) + "s";
}

frmDateTimePickerViewer* frmDateTimePickerViewer::Loaded() { return Instance(); }

frmDateTimePickerViewer& frmDateTimePickerViewer::Load() {
    if (!Instance()) {
        Instance() = new frmDateTimePickerViewer();
        Instance()->Form_Load();
    }
    return *Instance();
}

frmDateTimePickerViewer::frmDateTimePickerViewer() : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint) {
    namespace dl = dialoglayout;
    setObjectName("frmDateTimePickerViewer");
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet("QDialog#frmDateTimePickerViewer { border: 2px outset palette(mid); }");
    // Shown in no title bar, but what window lists and screen readers call the dialog.
    setWindowTitle(QStringLiteral("Event Date & Time"));
    auto* dateLabel = new QLabel("Event &Date:", this);
    dateLabel->setObjectName("Label1");
    m_pDate = new QDateEdit(this);
    m_pDate->setObjectName("dteEventDate");
    m_pDate->setDisplayFormat("MMM d, yyyy");
    m_pDate->setMinimumDate(QDate(100, 1, 1));
    m_pDate->setMaximumDate(QDate(9999, 12, 31));
    m_pDate->setToolTip("Select Target Date");
    dateLabel->setBuddy(m_pDate);
    auto* timeLabel = new QLabel("Event &Time:", this);
    timeLabel->setObjectName("Label2");
    m_pTime = new TimeField(this);
    m_pTime->setObjectName("dteEventTime");
    m_pTime->setDisplayFormat("hh:mm:ss AP");
    m_pTime->setToolTip("Select Target Date");
    // The tool tip the time picker shares with the date picker is no description of it.
    m_pTime->setAccessibleDescription(QStringLiteral("Select Target Time"));
    timeLabel->setBuddy(m_pTime);
    m_pCancel = new QPushButton("Cancel", this);
    m_pCancel->setObjectName("cmdCancel");
    m_pOk = new QPushButton("OK", this);
    m_pOk->setObjectName("cmdOk");
    m_pOk->setDefault(true);
    dl::Place(*dateLabel, 120, 120, 1215, 375);
    dl::Place(*m_pDate, 1800, 105, 2730, 480);
    dl::Place(*timeLabel, 135, 840, 1215, 375);
    dl::Place(*m_pTime, 1815, 720, 2670, 480);
    dl::Place(*m_pCancel, 1860, 1440, 1215, 495);
    dl::Place(*m_pOk, 3360, 1440, 1215, 495);
    dl::FixAndCentre(*this, 4680, 2055);
    // A double click lands on the picker's text field.
    for (QAbstractSpinBox* picker : {static_cast<QAbstractSpinBox*>(m_pDate), static_cast<QAbstractSpinBox*>(m_pTime)})
        if (QLineEdit* field = picker->findChild<QLineEdit*>()) field->installEventFilter(this);
    connect(m_pOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(m_pCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmDateTimePickerViewer::Form_Load() {
    platform::Guarded(platform::ErrorLabel::Inline("Form_Load"), [&] {
        if (gclsToken) orv::TranslateQtForm(gclsToken->LanguageCode(), *this);
    });
}

void frmDateTimePickerViewer::Open(frmCountdownViewer& owner) {
    const platform::ErrorLabel label = platform::ErrorLabel::Inline("mnuEditEventDate_Click");
    const auto step = [&](const std::function<void()>& f) { return platform::Guarded(label, f); };
    platform::Date eventDate;
    step([&] { eventDate = owner.Countdown().Counter().EventDate(); });
    frmDateTimePickerViewer& dialog = Load();
    dialog.m_pOwner = &owner;
    step([&] { dialog.setPickers(eventDate); });
    // Transient for the viewer window: a window manager keeps it above that window, also when
    // that window stays on top.
    step([&] {
        if (!dialog.isVisible()) modForm::SetOpener(dialog, owner);
    });
    step([&] {
        dialog.show();
        // A dialog of its own, which Alt+Tab reaches like any other window of the program.
        platform::x11::KeepInWindowSwitcher(dialog);
    });
    step([&] {
        dialog.activateWindow();
        dialog.m_pDate->setFocus();
    });
}

platform::Date frmDateTimePickerViewer::PickedDate() const {
    const QDate day = m_pDate->date();
    const QTime time = m_pTime->time();
    return platform::Date::FromParts(day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second());
}

void frmDateTimePickerViewer::setPickers(platform::Date d) {
    m_pDate->setDate(QDate(d.Year(), d.Month(), d.Day()));
    m_pTime->setTime(QTime(d.Hour(), d.Minute(), d.Second()));
}

void frmDateTimePickerViewer::Unload() {
    hide();
    deleteLater();
    if (Instance() == this) Instance() = nullptr;
}

void frmDateTimePickerViewer::cmdOk_Click() {
    const platform::ErrorLabel label = platform::ErrorLabel::Inline("cmdOk_Click");
    const auto step = [&](const std::function<void()>& f) { return platform::Guarded(label, f); };
    // The pickers' day and time of day as they stand, never through text in the user's locale.
    const platform::Date picked = PickedDate();
    QPointer<frmCountdownViewer> owner = m_pOwner;
    Unload();
    if (!owner || !owner->m_clsCountdown) return;
    clsCountdown& c = *owner->m_clsCountdown;
    step([&] { c.Counter().setEventDate(picked); });
    bool timerMode = false;
    step([&] { timerMode = c.Mode() == kTimerMode; });
    if (timerMode) {
        // The whole span to the new moment becomes the timer amount, days taking what months
        // and years would hold.
        // A reading of the clock, with its zone's offset: a fall-back of the zone right after
        // still puts an event taken as passed ahead again.
        const platform::Clock::WallTime now = platform::ReadWallClock();
        step([&] { c.Counter().setCurrentDateFromClock(now); });
        step([&] { c.Counter().Refresh(); });
        step([&] { c.Timer().ApplyString(TimerCommandForSpan(now.date, picked)); });
    }
    step([&] { owner->Timer1_Timer(); });
    step([&] { c.Template().setDirty(true); });
}

void frmDateTimePickerViewer::cmdCancel_Click() { Unload(); }

void frmDateTimePickerViewer::dteEventDate_DblClick() {
    const platform::Date now = platform::Now();
    m_pDate->setDate(QDate(now.Year(), now.Month(), now.Day()));
}

void frmDateTimePickerViewer::dteEventTime_DblClick() { m_pTime->setTime(QTime(0, 0, 0)); }

bool frmDateTimePickerViewer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched->parent() == m_pDate) dteEventDate_DblClick();
        if (watched->parent() == m_pTime) dteEventTime_DblClick();
    }
    return QDialog::eventFilter(watched, event);
}

void frmDateTimePickerViewer::focusOutEvent(QFocusEvent* event) {
    // Only the dialog's own focus counts: it holds it while none of its controls does.
    QDialog::focusOutEvent(event);
    if (isVisible()) cmdCancel_Click();
}

}  // namespace orv
