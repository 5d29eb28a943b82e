#pragma once
// The status bar of a host window (StatusBar1) as a bar of keyed panels: each panel is a widget
// of the QStatusBar with a key (its object name), a text or picture, a tool tip and a style.
// Date and time panels write their own text, the clock's date or time in the locale's short
// date and long time, and keep it current once a second; they keep the width of the widest text
// they have shown, so the bar is not laid out again, nor its other panels moved, every second.
// A click on a panel raises its Click event (the viewer's status bar commands).
#include <QLabel>
#include <QSet>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/TextLayoutCache.h"
#include "platform/Event.h"

class QStatusBar;
class QTimer;

namespace orv {

class StatusBarPanel : public QLabel {
public:
    enum class Style { Text = 0, Date = 6, Time = 5 };  // the numbers of the common controls

    StatusBarPanel(Style style, const std::string& key, QWidget* parent = nullptr);

    Style PanelStyle() const { return m_Style; }
    const std::string& Key() const { return m_sKey; }
    const std::string& Text() const { return m_sText; }
    void setText(const std::string& sNewValue);
    // Shown as far as the panel itself is concerned (the bar may be hidden).
    bool Visible() const { return !isHidden(); }
    std::string ToolTipText() const;
    void setToolTipText(const std::string& sNewValue);
    // Date and time panels: the text anew from the clock.
    void Refresh();
    // Date and time panels: where each character of the text is painted in the panel (an empty
    // rectangle where it is not). A new text tells assistive technology the text that went and came.
    std::vector<QRect> ShownCharacterRects() const;

    // The width the panel's text needs on one line in the panel's font, frame included (a date or
    // time panel: the widest of its texts measured in this font).
    int TextWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    struct Events {
        platform::Event<> Click;
    } events;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Date and time panels paint their text themselves: a new text repaints the panel without
    // asking the bar for a new layout, unless it is wider than any before.
    bool PaintsOwnText() const { return m_Style != Style::Text; }
    QSize TextSize(const QString& text) const;
    // Where a text is drawn, and the flags it is drawn with.
    QRect TextArea(const QString& text, int& flags) const;
    void MakeRoomFor(const QString& text);
    // The timer's refresh: a date panel formats its date again only on a new day.
    void RefreshOnTick();

    Style m_Style;
    std::string m_sKey;
    std::string m_sText;
    QTimer* m_Timer = nullptr;
    QString m_OwnText;   // the text a date or time panel paints
    QSize m_OwnHint;     // the size of the widest of them
    QSet<QString> m_MeasuredKeys;  // the keys (TextWidths.h) of the texts measured in this font
    std::optional<bool> m_bTabularDigits;  // the font's digits share one advance; unknown till measured
    std::optional<int> m_iShownDay;        // a date panel: the day of its text, as yyyymmdd
    TextLayoutCache m_Layouts;             // the clock's texts, laid out once per key
};

// The maker's web-site name: the key and the text of panel 7.
inline constexpr std::string_view kMakerSite = "www.orvane-chronelle.example";
// The designer program in the program folder.
inline constexpr std::string_view kDesignerProgram = "Orvane Designer 6.exe";

// Adds the seven panels of the design to an empty bar and sets its height (330 twips):
//  1 "PlaySound"       musical notes, tool tip "Play Sound"
//  2 "Start Countdown" "Edit", tool tip "Edit Countdown"
//  3                   "Current Time:"
//  4                   date style
//  5                   time style
//  6 "StatusbarURL"    "Your Url", tool tip "Browse this URL"
//  7 kMakerSite        the site's name, tool tip "Browse " + the name; takes the rest of the bar
void AddStatusBarPanels(QStatusBar& bar);
// The panel at a position (1 to the number of panels); RunTimeError 35600 "Index out of bounds"
// for any other.
StatusBarPanel& StatusBarPanelAt(QStatusBar& bar, int index);
// The panel with a key (exact); RunTimeError 35601 "Element not found" when none has it.
StatusBarPanel& StatusBarPanelKeyed(QStatusBar& bar, std::string_view key);
// Refreshes the date and time panels and repaints the bar.
void RefreshStatusBar(QStatusBar& bar);

}  // namespace orv
