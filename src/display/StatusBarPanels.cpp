#include "display/StatusBarPanels.h"

#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>

#include "display/Pictures.h"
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

std::vector<StatusBarPanel*> PanelsOf(QStatusBar& bar) {
    const QList<StatusBarPanel*> found = bar.findChildren<StatusBarPanel*>(QString(), Qt::FindDirectChildrenOnly);
    return {found.begin(), found.end()};
}

}  // namespace

StatusBarPanel::StatusBarPanel(Style style, const std::string& key, QWidget* parent)
    : QLabel(parent), m_Style(style), m_sKey(key) {
    setObjectName(platform::ToQ(key));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    if (m_Style != Style::Text) {
        // The control keeps its date and time current by itself.
        m_Timer = new QTimer(this);
        m_Timer->setInterval(1000);
        QObject::connect(m_Timer, &QTimer::timeout, this, [this] { Refresh(); });
        m_Timer->start();
        Refresh();
    }
}

void StatusBarPanel::setText(const std::string& sNewValue) {
    m_sText = sNewValue;
    QLabel::setText(platform::ToQ(sNewValue));
}

std::string StatusBarPanel::ToolTipText() const { return platform::FromQ(toolTip()); }
void StatusBarPanel::setToolTipText(const std::string& sNewValue) { setToolTip(platform::ToQ(sNewValue)); }

void StatusBarPanel::Refresh() {
    const platform::Date now = platform::Now();
    if (m_Style == Style::Date) setText(platform::locale().ShortDate(now));
    if (m_Style == Style::Time) setText(platform::locale().LongTime(now));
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
    for (const Design& d : designs) {
        auto* panel = new StatusBarPanel(d.style, d.key, &bar);
        if (d.style == StatusBarPanel::Style::Text) panel->setText(d.text);
        panel->setToolTipText(d.toolTip);
        if (d.width > 0) {
            // At least the design width; wider where the desktop's font needs it.
            panel->setMinimumWidth(Pixels(bar, d.width));
            bar.addWidget(panel);
        } else {
            panel->setMinimumWidth(Pixels(bar, 2000));
            bar.addWidget(panel, 1);
        }
    }
    StatusBarPanelAt(bar, 1).setPixmap(MusicNotesIcon());
    StatusBarPanelAt(bar, 1).setFixedWidth(Pixels(bar, 300));
    StatusBarPanelAt(bar, 1).setAlignment(Qt::AlignCenter);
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
