#pragma once
// The display panel: a widget that shows a caption and a picture on a background colour, with a
// flat or sunken border, in a rectangle given in twips. Every property reads back exactly as it
// was written; painting makes the best of it:
// - the caption is centred and wrapped at word boundaries; when it does not fit the panel at the
//   written size, it is painted at the largest size that fits, so it stays whole and readable at
//   any window size (the written Fontsize is kept); painting takes a size of 0 or less as 8.25
//   and one beyond 100000 points as 100000; only the caption's first 32,767 characters are
//   painted (Caption keeps all of it);
// - a font that is not installed is painted with the desktop's general font (FontName keeps the
//   name that was written);
// - the picture is scaled to fit the panel, keeping its proportions, and centred;
// - Appearance 1 paints a sunken border, any other value none.
// Mouse and key events are passed on as the panel's own events (positions in twips, buttons and
// shift state as numbers); key events then also go on to the window. The translation of a window
// passes its Caption and ToolTipText as those of a "C1Elastic".
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Event.h"
#include "display/QtTranslateForm.h"
#include "display/TextLayoutCache.h"

namespace orv {

class ElasticPanel : public QWidget, public orv::TranslatableWidget {
public:
    explicit ElasticPanel(QWidget* parent = nullptr);

    const std::string& Caption() const { return m_sCaption; }
    void setCaption(const std::string& sNewValue);
    const QPixmap& Picture() const { return m_Picture; }
    void setPicture(const QPixmap& newValue);  // a null pixmap is no picture
    std::int32_t BackColor() const { return m_lBackColor; }
    void setBackColor(std::int32_t lNewValue);
    std::int32_t ForeColor() const { return m_lForeColor; }
    void setForeColor(std::int32_t lNewValue);
    const std::string& FontName() const { return m_sFontName; }
    void setFontName(const std::string& sNewValue);
    float Fontsize() const { return m_sngFontsize; }  // points
    void setFontsize(float sngNewValue);
    bool FontBold() const { return m_bFontBold; }
    void setFontBold(bool bNewValue);
    bool FontItalic() const { return m_bFontItalic; }
    void setFontItalic(bool bNewValue);
    std::int16_t Appearance() const { return m_iAppearance; }  // 1 sunken, 0 flat
    void setAppearance(std::int16_t iNewValue);
    // Shown, as far as the panel itself is concerned (the window may still be hidden).
    bool Visible() const { return !isHidden(); }
    void setVisible(bool visible) override;

    // The rectangle in the parent's client area, in twips.
    double Top() const { return m_dTop; }
    void setTop(double dNewValue);
    double Left() const { return m_dLeft; }
    void setLeft(double dNewValue);
    double Width() const { return m_dWidth; }
    void setWidth(double dNewValue);
    double Height() const { return m_dHeight; }
    void setHeight(double dNewValue);
    // All four at once.
    void Move(double dLeft, double dTop, double dWidth, double dHeight);

    // What painting uses: the font family (substituted when FontName is not installed) and the
    // font the caption is drawn with at the panel's present size.
    QString PaintFamily() const;
    QFont CaptionFont() const;

    // How many times each kind of property was written (the panel itself never writes them).
    struct WriteCounts {
        int Caption = 0;
        int Picture = 0;
        int Style = 0;  // BackColor, ForeColor, FontName, Fontsize, FontBold, FontItalic, Appearance
        int Visible = 0;
        int Geometry = 0;  // Top, Left, Width, Height one each; Move counts once
    };
    const WriteCounts& Writes() const { return m_Writes; }
    void ResetWrites() { m_Writes = {}; }

    // For assistive technology (a screen reader): the panel's value is the caption as it is
    // shown, its lines broken at each line end; its name is its accessible name, or the shown
    // text of its label panel when it has one (a number is named by its unit: "Days: 15").
    // Each character of the shown text has its place in the panel (an empty rectangle where it is
    // not painted), and a new caption tells assistive technology the text that went and came.
    QString ShownText() const { return PaintText(); }
    std::vector<QRect> ShownCharacterRects() const;
    ElasticPanel* AccessibleLabel() const { return m_pAccessibleLabel; }
    void setAccessibleLabel(ElasticPanel* label) { m_pAccessibleLabel = label; }

    std::string TranslationTypeName() const override { return "C1Elastic"; }
    std::string TranslationText(const std::string& property) const override;
    void setTranslationText(const std::string& property, const std::string& value) override;

    // Button: 1 left, 2 right, 4 middle (MouseMove: the buttons held). Shift: 1 Shift, 2 Ctrl,
    // 4 Alt. X and Y: twips from the panel's top left corner.
    struct Events {
        platform::Event<std::int16_t, std::int16_t, float, float> MouseDown;
        platform::Event<std::int16_t, std::int16_t, float, float> MouseMove;
        platform::Event<std::int16_t, std::int16_t, float, float> MouseUp;
        platform::Event<> Click;
        platform::Event<> DblClick;
        platform::Event<std::int16_t, std::int16_t> KeyDown;  // key code, shift
        platform::Event<std::int16_t, std::int16_t> KeyUp;
        platform::Event<std::int16_t> KeyPress;  // character code
    } events;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void ApplyGeometry();
    void StyleChanged();
    void ForgetFits() const;
    // The logical dots per inch across and down, looked up once: the screen of a window not yet
    // shown is found by searching the screens, on every lookup. Looked up again after a move to
    // another screen or parent.
    std::pair<double, double> Dpi() const;
    QRect ContentRect() const;
    QString PaintText() const;
    QFont BaseFont() const;
    float TwipsX(double px) const;
    float TwipsY(double px) const;

    std::string m_sCaption;
    QPixmap m_Picture;
    std::int32_t m_lBackColor;
    std::int32_t m_lForeColor;
    std::string m_sFontName;
    float m_sngFontsize;
    bool m_bFontBold = false;
    bool m_bFontItalic = false;
    std::int16_t m_iAppearance = 0;
    double m_dTop = 0, m_dLeft = 0, m_dWidth = 0, m_dHeight = 0;

    // BaseFont() until the next style change: a new caption or panel size does no font lookup.
    mutable std::optional<QFont> m_BaseFont;
    mutable std::optional<bool> m_bTabularDigits;  // the base font's digits share one advance
    mutable std::optional<std::pair<double, double>> m_Dpi;
    WriteCounts m_Writes;
    bool m_bPressed = false;       // a left press began on the panel
    bool m_bDoubleClick = false;   // the press under way is the second of a double click
    mutable std::optional<QFont> m_FitFont;  // CaptionFont() until the caption, style or size changes
    // The point size fitted for each caption's key (TextWidths.h) until the style or size changes:
    // a fit measures a dozen times, and a number panel shows a new number every second.
    mutable QHash<QString, double> m_FitSizes;
    // The caption's layouts: a number panel's caption is laid out once, not at every paint.
    TextLayoutCache m_Layouts;
    QPointer<ElasticPanel> m_pAccessibleLabel;
};

}  // namespace orv
