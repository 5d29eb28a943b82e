#include "display/StatusBarPanels.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "display/Accessibility.h"
#include "display/Pictures.h"
#include "display/SecondTimer.h"
#include "display/TextWidths.h"
#include "platform/Clock.h"
#include "platform/RunTimeError.h"
#include "platform/Services.h"
#include "platform/qt/QtText.h"
#include "platform/qt/Twips.h"

namespace orv {
namespace {

namespace twips = platform::twips;

constexpr double kBarHeight = 330;  // twips

int Pixels(const QWidget& w, double lengthTwips) {
    return static_cast<int>(twips::ToPixels(lengthTwips, w.logicalDpiX()) + 0.5);
}

int DayNumber(const platform::Date& date) { return date.Year() * 10000 + date.Month() * 100 + date.Day(); }

std::vector<StatusBarPanel*> PanelsOf(QStatusBar& bar) {
    const QList<StatusBarPanel*> found = bar.findChildren<StatusBarPanel*>(QString(), Qt::FindDirectChildrenOnly);
    return {found.begin(), found.end()};
}

// How QStatusBar lays its panels out: a lead of 2 px, then the panels 6 px apart; 3 px above
// them and 2 px below.
constexpr int kBarLead = 2;
constexpr int kPanelGap = 6;
constexpr int kBarAboveAndBelow = 5;
// The smallest type the bar's texts are fitted down to, in points.
constexpr double kSmallestPoints = 6;

// Keeps every text of the bar whole, inside the bar: at the window's font when the panels fit
// the bar so, each at least its design width, or at least as wide as its text; otherwise the
// bar's texts are set in a smaller type, as far as they need to fit its width and height.
class StatusBarFitter : public QObject {
public:
    StatusBarFitter(QStatusBar& bar, std::vector<int> designWidths)
        : QObject(&bar), m_bar(bar), m_designWidths(std::move(designWidths)) {
        bar.installEventFilter(this);
        if (QWidget* window = bar.parentWidget()) window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        const bool ofBar = watched == &m_bar &&
                           (type == QEvent::Resize || type == QEvent::LayoutRequest || type == QEvent::Show);
        const bool ofWindow = watched == m_bar.parentWidget() && type == QEvent::FontChange;
        if ((ofBar || ofWindow) && !m_bFitting) Fit();
        return false;
    }

private:
    struct Widths {
        std::vector<int> chosen;  // the least width of each panel shown
        bool fits = false;
    };

    // The panels' least widths at the bar's present font: their design widths where the bar has
    // room for them and the texts (the bar's layout gives each panel its text's width besides),
    // else the texts' own widths.
    Widths WidthsNow(const std::vector<StatusBarPanel*>& shown, const std::vector<int>& design) const {
        const int count = static_cast<int>(shown.size());
        const int available = m_bar.width() - kBarLead - kPanelGap * std::max(0, count - 1);
        const int room = m_bar.height() - kBarAboveAndBelow;
        Widths designed, own;
        int designedSum = 0, ownSum = 0;
        bool tallEnough = true;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const StatusBarPanel& panel = *shown[i];
            // A line of the text inside the panel's frame.
            if (panel.fontMetrics().height() + 2 * panel.frameWidth() > room) tallEnough = false;
            // A fixed panel (the picture's) keeps its width.
            const int own1 = panel.minimumWidth() == panel.maximumWidth() ? panel.minimumWidth() : panel.TextWidth();
            designed.chosen.push_back(design[i]);
            own.chosen.push_back(own1);
            designedSum += std::max(design[i], own1);
            ownSum += own1;
        }
        designed.fits = tallEnough && designedSum <= available;
        own.fits = tallEnough && ownSum <= available;
        return designed.fits || !own.fits ? designed : own;
    }

    void Fit() {
        m_bFitting = true;
        std::vector<StatusBarPanel*> shown;
        std::vector<int> design;
        const auto panels = PanelsOf(m_bar);
        for (std::size_t i = 0; i < panels.size() && i < m_designWidths.size(); ++i) {
            if (panels[i]->isHidden()) continue;
            shown.push_back(panels[i]);
            design.push_back(m_designWidths[i]);
        }
        QFont font = m_bar.parentWidget() ? m_bar.parentWidget()->font() : QApplication::font();
        double points = font.pointSizeF();
        Widths widths;
        for (;;) {
            if (m_bar.font() != font) m_bar.setFont(font);
            widths = WidthsNow(shown, design);
            if (widths.fits || points <= kSmallestPoints || points <= 0) break;
            points = std::max(kSmallestPoints, points - 0.5);
            font.setPointSizeF(points);
        }
        for (std::size_t i = 0; i < shown.size(); ++i) {
            StatusBarPanel& panel = *shown[i];
            if (panel.minimumWidth() == panel.maximumWidth()) continue;
            if (panel.minimumWidth() != widths.chosen[i]) panel.setMinimumWidth(widths.chosen[i]);
        }
        m_bFitting = false;
    }

    QStatusBar& m_bar;
    std::vector<int> m_designWidths;  // pixels, one for each panel
    bool m_bFitting = false;
};

}  // namespace

StatusBarPanel::StatusBarPanel(Style style, const std::string& key, QWidget* parent)
    : QLabel(parent), m_Style(style), m_sKey(key) {
    setObjectName(platform::ToQ(key));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    if (m_Style != Style::Text) {
        // A new text repaints the panel alone: it fills its own background, with the window's
        // brush that the bar would otherwise paint behind it.
        setAutoFillBackground(true);
        // The control keeps its date and time current by itself, on the wall clock's second as
        // the window's tick runs.
        m_Timer = new QTimer(this);
        QObject::connect(m_Timer, &QTimer::timeout, this, [this] {
            RefreshOnTick();
            StartOnNextSecond(*m_Timer);
        });
        StartOnNextSecond(*m_Timer);
        Refresh();
    }
}

void StatusBarPanel::setText(const std::string& sNewValue) {
    if (!PaintsOwnText()) {
        m_sText = sNewValue;
        QLabel::setText(platform::ToQ(sNewValue));
        return;
    }
    // The date's panel is told the same text every second: nothing to repaint.
    if (sNewValue == m_sText && !m_OwnText.isEmpty()) return;
    const QString before = m_OwnText;
    m_sText = sNewValue;
    m_OwnText = platform::ToQ(sNewValue);
    MakeRoomFor(m_OwnText);
    TellTextChanged(this, before, m_OwnText);
    // A clock moving on by a second repaints the places of the digits that changed.
    int flags = 0;
    const QRect area = TextArea(m_OwnText, flags);
    update(isEnabled() ? m_Layouts.ChangedArea(font(), logicalDpiY(), area, flags, before, m_OwnText) : contentsRect());
}

// The size a label of this frame, font, margin, indent and alignment asks for the text on one line.
QSize StatusBarPanel::TextSize(const QString& text) const {
    const QFontMetrics fm = fontMetrics();
    const Qt::LayoutDirection direction = text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const Qt::Alignment align = QStyle::visualAlignment(direction, alignment());
    int hextra = 2 * margin();
    int vextra = hextra;
    int m = indent();
    if (m < 0 && frameWidth() > 0) m = fm.horizontalAdvance(QLatin1Char('x')) - 2 * margin();
    if (m > 0) {
        if (align & (Qt::AlignLeft | Qt::AlignRight)) hextra += m;
        if (align & (Qt::AlignTop | Qt::AlignBottom)) vextra += m;
    }
    const QMargins cm = contentsMargins();
    const int frameW = cm.left() + cm.right();
    const int frameH = cm.top() + cm.bottom();
    const int flags = static_cast<int>(align & ~(Qt::AlignVCenter | Qt::AlignHCenter));
    const QRect br = fm.boundingRect(0, 0, 2000 - hextra - frameW, 2000, flags, text);
    return {br.width() + hextra + frameW, br.height() + vextra + frameH};
}

void StatusBarPanel::MakeRoomFor(const QString& text) {
    // A text whose key was measured in this font needs no more room than that one did.
    if (!m_bTabularDigits) m_bTabularDigits = DigitsShareOneAdvance(font(), this);
    const QString key = *m_bTabularDigits ? DigitsAsZeros(text) : text;
    if (m_MeasuredKeys.contains(key)) return;
    if (m_MeasuredKeys.size() >= 64) m_MeasuredKeys.clear();
    m_MeasuredKeys.insert(key);
    const QSize needed = TextSize(text).expandedTo(m_OwnHint);
    if (needed == m_OwnHint) return;
    m_OwnHint = needed;
    updateGeometry();
}

int StatusBarPanel::TextWidth() const {
    return PaintsOwnText() ? m_OwnHint.width() : TextSize(QLabel::text()).width();
}

QSize StatusBarPanel::sizeHint() const {
    if (!PaintsOwnText()) return QLabel::sizeHint();
    return m_OwnHint.expandedTo(minimumSize());
}

QSize StatusBarPanel::minimumSizeHint() const {
    if (!PaintsOwnText()) return QLabel::minimumSizeHint();
    return m_OwnHint;
}

QRect StatusBarPanel::TextArea(const QString& text, int& flags) const {
    // As a label places plain text: in the contents less the margin and the indent (half an x
    // beside a frame).
    QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const Qt::LayoutDirection direction = text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const Qt::Alignment align = QStyle::visualAlignment(direction, alignment());
    int m = indent();
    if (m < 0 && frameWidth() > 0) m = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin();
    if (m > 0) {
        if (align & Qt::AlignLeft) area.setLeft(area.left() + m);
        if (align & Qt::AlignRight) area.setRight(area.right() - m);
        if (align & Qt::AlignTop) area.setTop(area.top() + m);
        if (align & Qt::AlignBottom) area.setBottom(area.bottom() - m);
    }
    flags = static_cast<int>(align) | (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    return area;
}

std::vector<QRect> StatusBarPanel::ShownCharacterRects() const {
    if (!PaintsOwnText()) return {};
    int flags = 0;
    const QRect area = TextArea(m_OwnText, flags);
    return PlacesIn(area, m_Layouts.CharacterRects(font(), area, flags, m_OwnText));
}

void StatusBarPanel::paintEvent(QPaintEvent* event) {
    if (!PaintsOwnText()) {
        QLabel::paintEvent(event);
        return;
    }
    // As a label paints plain text: the frame, then the text.
    QPainter painter(this);
    // A new text repaints the contents alone; the frame is drawn when it is part of the repaint.
    if (!contentsRect().contains(event->rect())) drawFrame(&painter);
    int flags = 0;
    const QRect area = TextArea(m_OwnText, flags);
    QStyleOption option;
    option.initFrom(this);
    if (!isEnabled()) {
        style()->drawItemText(&painter, area, flags, option.palette, false, m_OwnText, foregroundRole());
        return;
    }
    // As the style draws an enabled item's text, from the kept layout.
    painter.setPen(QPen(option.palette.brush(foregroundRole()), painter.pen().widthF()));
    m_Layouts.Draw(painter, area, flags, m_OwnText);
}

void StatusBarPanel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (PaintsOwnText() && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) {
        // Measured anew in the new font.
        m_bTabularDigits.reset();
        m_MeasuredKeys.clear();
        m_OwnHint = TextSize(m_OwnText);
        updateGeometry();
        update();
    }
}

std::string StatusBarPanel::ToolTipText() const { return platform::FromQ(toolTip()); }
void StatusBarPanel::setToolTipText(const std::string& sNewValue) { setToolTip(platform::ToQ(sNewValue)); }

void StatusBarPanel::Refresh() {
    const platform::Date now = platform::Now();
    if (m_Style == Style::Date) {
        m_iShownDay = DayNumber(now);
        setText(platform::locale().ShortDate(now));
    }
    if (m_Style == Style::Time) setText(platform::locale().LongTime(now));
}

void StatusBarPanel::RefreshOnTick() {
    if (m_Style == Style::Date && m_iShownDay == DayNumber(platform::Now())) return;
    Refresh();
}

void StatusBarPanel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) events.Click.raise();
}

void AddStatusBarPanels(QStatusBar& bar) {
    bar.setSizeGripEnabled(false);
    bar.setFixedHeight(Pixels(bar, kBarHeight));
    struct Design {
        StatusBarPanel::Style style;
        std::string key, text, toolTip;
        double width;  // twips; 0 takes the rest of the bar
    };
    const std::string site(kMakerSite);
    const Design designs[] = {
        {StatusBarPanel::Style::Text, "PlaySound", "", "Play Sound", 300},
        {StatusBarPanel::Style::Text, "Start Countdown", "Edit", "Edit Countdown", 500},
        {StatusBarPanel::Style::Text, "", "Current Time:", "", 1100},
        {StatusBarPanel::Style::Date, "", "", "", 1000},
        {StatusBarPanel::Style::Time, "", "", "", 800},
        {StatusBarPanel::Style::Text, "StatusbarURL", "Your Url", "Browse this URL", 3000},
        {StatusBarPanel::Style::Text, site, site, "Browse " + site, 0},
    };
    std::vector<int> designWidths;
    for (const Design& d : designs) {
        auto* panel = new StatusBarPanel(d.style, d.key, &bar);
        if (d.style == StatusBarPanel::Style::Text) panel->setText(d.text);
        panel->setToolTipText(d.toolTip);
        // At least the design width; wider where the desktop's font needs it (see the fitter).
        designWidths.push_back(Pixels(bar, d.width > 0 ? d.width : 2000));
        panel->setMinimumWidth(designWidths.back());
        bar.addWidget(panel, d.width > 0 ? 0 : 1);
    }
    // Names for a screen reader: the picture's and the clock's panels have no text of their own.
    StatusBarPanelAt(bar, 1).setAccessibleName(QStringLiteral("Play Sound"));
    StatusBarPanelAt(bar, 4).setAccessibleName(QStringLiteral("Date"));
    StatusBarPanelAt(bar, 5).setAccessibleName(QStringLiteral("Time"));
    StatusBarPanelAt(bar, 1).setPixmap(MusicNotesIcon());
    StatusBarPanelAt(bar, 1).setFixedWidth(Pixels(bar, 300));
    StatusBarPanelAt(bar, 1).setAlignment(Qt::AlignCenter);
    new StatusBarFitter(bar, std::move(designWidths));
}

StatusBarPanel& StatusBarPanelAt(QStatusBar& bar, int index) {
    const auto panels = PanelsOf(bar);
    if (index < 1 || static_cast<std::size_t>(index) > panels.size())
        platform::Raise(35600, "Index out of bounds", "Panels");
    return *panels[static_cast<std::size_t>(index - 1)];
}

StatusBarPanel& StatusBarPanelKeyed(QStatusBar& bar, std::string_view key) {
    for (StatusBarPanel* panel : PanelsOf(bar))
        if (!key.empty() && panel->Key() == key) return *panel;
    platform::Raise(35601, "Element not found", "Panels");
}

void RefreshStatusBar(QStatusBar& bar) {
    for (StatusBarPanel* panel : PanelsOf(bar)) panel->Refresh();
    bar.update();
}

}  // namespace orv
