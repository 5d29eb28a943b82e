/*
 * Implements the display panel. Each setter stores the written value, counts the write in m_Writes
 * and repaints only when the value changed. The geometry setters turn the twips rectangle into
 * pixel edges at the cached DPI. paintEvent fills the background, draws the border and the
 * picture, then draws the caption in CaptionFont(). CaptionFont() shrinks the base font by
 * bisection until the wrapped text fits, and keeps the fitted size per caption key in m_FitSizes
 * and the last font in m_FitFont. ForgetFits clears both on a style, size or geometry change.
 * Mouse and key input is turned into numeric codes and twips and raised on the panel's events.
 */
#include "display/ElasticPanel.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

#include <algorithm>

#include "display/Accessibility.h"
#include "display/Colours.h"
#include "display/TextWidths.h"
#include "platform/RunTimeError.h"
#include "platform/Text.h"
#include "platform/qt/QtServices.h"
#include "platform/qt/QtText.h"
#include "platform/qt/Twips.h"

namespace orv {
namespace {

namespace twips = platform::twips;

constexpr std::int32_t kButtonFace = static_cast<std::int32_t>(0x8000000Fu);
constexpr std::int32_t kButtonText = static_cast<std::int32_t>(0x80000012u);
constexpr float kDefaultFontsize = 8.25f;
constexpr double kSmallestFitSize = 1.0;  // points
// The largest size painted (points): far beyond any screen, and well within what the font
// engine measures (its pixel sizes are whole numbers; beyond them its metrics are meaningless).
constexpr double kLargestPaintSize = 100000.0;
// Fitting measures and painting draws with these same flags, so a size that fits when measured is
// the size that paints.
constexpr int kCaptionFlags = Qt::AlignCenter | Qt::TextWordWrap;
constexpr int kBorderWidth = 2;  // pixels of the sunken border
// Fitted sizes kept per panel; more distinct captions than this at one size start the list anew.
constexpr qsizetype kMostFitSizes = 256;
// The most characters of a caption painted: as many as a caption of the countdown record holds.
// Fitted into a panel as large as a 1920 x 1080 screen they are about six pixels high; more
// could not be read in any panel.
constexpr std::size_t kMostPaintedCharacters = 32767;

// Left counts 1, right 2 and middle 4, summed when several are held: left and right together give
// 3. Any other button adds nothing.
std::int16_t ButtonCode(Qt::MouseButtons buttons) {
    std::int16_t code = 0;
    if (buttons & Qt::LeftButton) code = static_cast<std::int16_t>(code | 1);
    if (buttons & Qt::RightButton) code = static_cast<std::int16_t>(code | 2);
    if (buttons & Qt::MiddleButton) code = static_cast<std::int16_t>(code | 4);
    return code;
}

// Shift counts 1, Ctrl 2 and Alt 4, so Ctrl+Alt gives 6; any other modifier is dropped.
std::int16_t ShiftCode(Qt::KeyboardModifiers modifiers) {
    std::int16_t code = 0;
    if (modifiers & Qt::ShiftModifier) code = static_cast<std::int16_t>(code | 1);
    if (modifiers & Qt::ControlModifier) code = static_cast<std::int16_t>(code | 2);
    if (modifiers & Qt::AltModifier) code = static_cast<std::int16_t>(code | 4);
    return code;
}

// The desktop's key code of a key (letters upper case, digits, F1 = 112, arrows 37 to 40).
std::int16_t KeyCode(int key) {
    // The toolkit's letter and digit codes equal the desktop's (Key_A is 65, Key_0 is 48), so they
    // pass through unchanged.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<std::int16_t>(key);
    // F1 to F24 count on from 112 by their offset from F1, so F5 gives 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<std::int16_t>(112 + (key - Qt::Key_F1));
    switch (key) {
        case Qt::Key_Backspace: return 8;
        case Qt::Key_Tab: return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter: return 13;
        case Qt::Key_Shift: return 16;
        case Qt::Key_Control: return 17;
        case Qt::Key_Alt: return 18;
        case Qt::Key_Pause: return 19;
        case Qt::Key_CapsLock: return 20;
        case Qt::Key_Escape: return 27;
        case Qt::Key_Space: return 32;
        case Qt::Key_PageUp: return 33;
        case Qt::Key_PageDown: return 34;
        case Qt::Key_End: return 35;
        case Qt::Key_Home: return 36;
        case Qt::Key_Left: return 37;
        case Qt::Key_Up: return 38;
        case Qt::Key_Right: return 39;
        case Qt::Key_Down: return 40;
        case Qt::Key_Insert: return 45;
        case Qt::Key_Delete: return 46;
        default: break;
    }
    // Any other key with a code in 1..255 keeps that code; a special key with a larger code gives
    // 0.
    return key > 0 && key < 256 ? static_cast<std::int16_t>(key) : 0;
}

}  // namespace

// These starting values are what the first write is compared with, since every setter returns
// early on an equal value.
ElasticPanel::ElasticPanel(QWidget* parent)
    : QWidget(parent),
      m_lBackColor(kButtonFace),
      m_lForeColor(kButtonText),
      m_sFontName("MS Sans Serif"),
      m_sngFontsize(kDefaultFontsize) {
    // paintEvent fills the whole rectangle itself, so the toolkit need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking is needed for MouseMove to be raised while no button is held.
    setMouseTracking(true);
    // A click gives the panel focus so that it receives key events; tabbing does not stop on it.
    setFocusPolicy(Qt::ClickFocus);
    InstallAccessibility();
}

// The write is counted even when the value is unchanged, as in every setter.
void ElasticPanel::setCaption(const std::string& sNewValue) {
    ++m_Writes.Caption;
    if (sNewValue == m_sCaption) return;
    // The old shown text and fitted font are read before the caption changes: the accessibility
    // notice needs the text that went, and the changed area is found by comparing both texts in
    // the old font.
    const QString before = PaintText();
    // The font the caption was last painted in; texts of one key are painted in one font.
    const std::optional<QFont> painted = m_FitFont;
    m_sCaption = sNewValue;
    // Dropping the fitted font makes the next paint fit the new caption, or take its cached size.
    m_FitFont.reset();
    TellTextChanged(this, before, PaintText());
    const QRect area = ContentRect();
    // Without a font from an earlier paint, with an empty old or new text, or with an empty
    // content area, there is nothing to compare, so the whole panel is repainted.
    if (!painted || before.isEmpty() || m_sCaption.empty() || area.width() <= 0 || area.height() <= 0) {
        update();
        return;
    }
    // A number moving on by one repaints the places of the digits that changed.
    update(m_Layouts.ChangedArea(*painted, logicalDpiY(), area, kCaptionFlags, before, PaintText()));
}

void ElasticPanel::setPicture(const QPixmap& newValue) {
    ++m_Writes.Picture;
    // Pixmaps are compared by cache key. A copy of the same pixmap shares the key and repaints
    // nothing, while a separately made pixmap counts as new even when its pixels are equal.
    if (newValue.cacheKey() == m_Picture.cacheKey()) return;
    m_Picture = newValue;
    update();
}

// Colours change no metrics, so the fitted font is kept and only a repaint follows.
void ElasticPanel::setBackColor(std::int32_t lNewValue) {
    ++m_Writes.Style;
    if (lNewValue == m_lBackColor) return;
    m_lBackColor = lNewValue;
    update();
}

void ElasticPanel::setForeColor(std::int32_t lNewValue) {
    ++m_Writes.Style;
    if (lNewValue == m_lForeColor) return;
    m_lForeColor = lNewValue;
    update();
}

// Font properties and Appearance go through StyleChanged: they change the base font or the content
// area, and so every fitted size.
void ElasticPanel::setFontName(const std::string& sNewValue) {
    ++m_Writes.Style;
    if (sNewValue == m_sFontName) return;
    m_sFontName = sNewValue;
    StyleChanged();
}

void ElasticPanel::setFontsize(float sngNewValue) {
    ++m_Writes.Style;
    if (sngNewValue == m_sngFontsize) return;
    m_sngFontsize = sngNewValue;
    StyleChanged();
}

void ElasticPanel::setFontBold(bool bNewValue) {
    ++m_Writes.Style;
    if (bNewValue == m_bFontBold) return;
    m_bFontBold = bNewValue;
    StyleChanged();
}

void ElasticPanel::setFontItalic(bool bNewValue) {
    ++m_Writes.Style;
    if (bNewValue == m_bFontItalic) return;
    m_bFontItalic = bNewValue;
    StyleChanged();
}

void ElasticPanel::setAppearance(std::int16_t iNewValue) {
    ++m_Writes.Style;
    if (iNewValue == m_iAppearance) return;
    m_iAppearance = iNewValue;
    StyleChanged();
}

void ElasticPanel::setVisible(bool visible) {
    ++m_Writes.Visible;
    QWidget::setVisible(visible);
}

// The base font is rebuilt lazily by CaptionFont at the next paint. The fits are dropped because
// they were measured in the old font.
void ElasticPanel::StyleChanged() {
    m_BaseFont.reset();
    ForgetFits();
    update();
}

// Const so that it can clear the mutable caches; after it, the next CaptionFont measures again.
void ElasticPanel::ForgetFits() const {
    m_FitFont.reset();
    m_FitSizes.clear();
}

// Each edge setter stores its twips value and derives the pixel rectangle from all four, so
// setting Left and then Width ends in the same rectangle as Move with both.
void ElasticPanel::setTop(double dNewValue) {
    ++m_Writes.Geometry;
    m_dTop = dNewValue;
    ApplyGeometry();
}

void ElasticPanel::setLeft(double dNewValue) {
    ++m_Writes.Geometry;
    m_dLeft = dNewValue;
    ApplyGeometry();
}

void ElasticPanel::setWidth(double dNewValue) {
    ++m_Writes.Geometry;
    m_dWidth = dNewValue;
    ApplyGeometry();
}

void ElasticPanel::setHeight(double dNewValue) {
    ++m_Writes.Geometry;
    m_dHeight = dNewValue;
    ApplyGeometry();
}

// Move applies all four values once and counts a single geometry write, where four setters would
// count four and could resize four times.
void ElasticPanel::Move(double dLeft, double dTop, double dWidth, double dHeight) {
    ++m_Writes.Geometry;
    m_dLeft = dLeft;
    m_dTop = dTop;
    m_dWidth = dWidth;
    m_dHeight = dHeight;
    ApplyGeometry();
}

// The value is cached on first use; event() and changeEvent() reset it on a screen change, a show
// or a new parent.
std::pair<double, double> ElasticPanel::Dpi() const {
    if (!m_Dpi) m_Dpi.emplace(logicalDpiX(), logicalDpiY());
    return *m_Dpi;
}

void ElasticPanel::ApplyGeometry() {
    const auto [dpiX, dpiY] = Dpi();
    // Each edge is converted, not the width and height, so panels that share an edge in twips also
    // share it in pixels. A right or bottom edge that lands before its left or top edge gives a
    // size of 0.
    const int left = twips::ToPixelEdge(m_dLeft, dpiX);
    const int top = twips::ToPixelEdge(m_dTop, dpiY);
    const int right = twips::ToPixelEdge(m_dLeft + m_dWidth, dpiX);
    const int bottom = twips::ToPixelEdge(m_dTop + m_dHeight, dpiY);
    const QRect target(left, top, std::max(0, right - left), std::max(0, bottom - top));
    // An unchanged pixel rectangle keeps the fitted fonts, so a move of less than a pixel costs no
    // refit.
    if (target == geometry()) return;
    ForgetFits();  // a hidden panel gets its resize event only when shown
    setGeometry(target);
}

QString ElasticPanel::PaintFamily() const {
    const QString installed = platform::InstalledFamily(platform::ToQ(m_sFontName));
    if (!installed.isEmpty()) return installed;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QFont ElasticPanel::BaseFont() const {
    QFont f(PaintFamily());
    // A size of 0 or less paints at 8.25 points, and one above kLargestPaintSize at that limit:
    // 200000 paints at 100000.
    const float written = m_sngFontsize > 0 ? m_sngFontsize : kDefaultFontsize;
    f.setPointSizeF(std::min(static_cast<double>(written), kLargestPaintSize));
    f.setBold(m_bFontBold);
    f.setItalic(m_bFontItalic);
    return f;
}

QRect ElasticPanel::ContentRect() const {
    QRect r = rect();
    // Appearance 1 gives kBorderWidth pixels on each side to the sunken border, so a 100 x 40
    // panel leaves 96 x 36 for the caption and the picture.
    if (m_iAppearance == 1) r.adjust(kBorderWidth, kBorderWidth, -kBorderWidth, -kBorderWidth);
    return r;
}

QString ElasticPanel::PaintText() const {
    // Only the start of a very long caption is painted, and measured: fitting a text shapes it a
    // dozen times, so a caption of any length costs no more than one of this many characters.
    QString text = platform::ToQ(platform::FirstCharacters(m_sCaption, kMostPaintedCharacters));
    // A caption's lines end in CR LF (or either alone); painting breaks the line at each.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Done after the CR LF pass, so a CR LF becomes one line break and not two.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// While the last fitted font is valid it is returned. Otherwise the base font is built if needed,
// and the caption's key is looked up in m_FitSizes before any measuring.
QFont ElasticPanel::CaptionFont() const {
    if (m_FitFont) return *m_FitFont;
    if (!m_BaseFont) {
        m_BaseFont = BaseFont();
        // A new base font may have other digit widths, so the tabular-digit answer is dropped with
        // it.
        m_bTabularDigits.reset();
    }
    QFont font = *m_BaseFont;
    // Captions of one key take the same room: the size fitted for one is the size for all.
    QString text = PaintText();
    // When DigitsAsZeros changes the text and the base font's digits share one advance, the
    // replaced text is the key, so captions that differ only in digits share one fitted size. The
    // digit test is measured once per base font.
    if (DigitsAsZeros(text) != text) {
        if (!m_bTabularDigits) m_bTabularDigits = DigitsShareOneAdvance(font, const_cast<ElasticPanel*>(this));
        if (*m_bTabularDigits) text = DigitsAsZeros(text);
    }
    if (const auto known = m_FitSizes.constFind(text); known != m_FitSizes.cend()) {
        // A cached size is applied only when it differs from the base size.
        if (*known != font.pointSizeF()) font.setPointSizeF(*known);
        m_FitFont = font;
        return font;
    }
    const QRectF area(ContentRect());
    // The wrapped text's bounding box may exceed the area by half a pixel in each direction, which
    // allows for rounding.
    auto fits = [&](const QFont& f) {
        const QRectF needed = QFontMetricsF(f, this).boundingRect(area, kCaptionFlags, text);
        return needed.width() <= area.width() + 0.5 && needed.height() <= area.height() + 0.5;
    };
    // Text that fits at the written size stays at it: the search only ever shrinks.
    if (!text.isEmpty() && area.width() > 0 && area.height() > 0 && !fits(font)) {
        // The largest size that fits, to a hundredth of the written size; never above the written
        // size, nor below 1 point unless the written size is.
        double tooBig = font.pointSizeF();
        // Bisection between a size known too big and 1 point, which is taken as fitting without
        // being measured. For 8.25 it starts at 1 and 8.25, and stops when the two are within a
        // hundredth of the upper bound (at least 0.05 points); the smaller one is kept. A written
        // size below 1 starts with both equal, so it is kept as it is.
        double fitting = std::min(kSmallestFitSize, tooBig);
        while (tooBig - fitting > std::max(0.05, tooBig / 100.0)) {
            const double mid = (fitting + tooBig) / 2.0;
            QFont trial = font;
            trial.setPointSizeF(mid);
            if (fits(trial))
                fitting = mid;
            else
                tooBig = mid;
        }
        font.setPointSizeF(fitting);
    }
    // Clearing at kMostFitSizes keys bounds the cache's memory when the captions keep producing
    // new keys.
    if (m_FitSizes.size() >= kMostFitSizes) m_FitSizes.clear();
    m_FitSizes.insert(text, font.pointSizeF());
    m_FitFont = font;
    return font;
}

// When nothing is painted, each character of the shown text gets an empty rectangle. Otherwise the
// layout's rectangles in the caption font are passed through PlacesIn for the content area.
std::vector<QRect> ElasticPanel::ShownCharacterRects() const {
    const QString text = PaintText();
    const QRect area = ContentRect();
    if (m_sCaption.empty() || area.width() <= 0 || area.height() <= 0)
        return std::vector<QRect>(static_cast<std::size_t>(text.size()));
    return PlacesIn(area, m_Layouts.CharacterRects(CaptionFont(), area, kCaptionFlags, text));
}

void ElasticPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The whole panel is filled first, because the opaque-paint attribute leaves nothing
    // underneath.
    p.fillRect(rect(), OleColorToQColor(m_lBackColor));
    if (m_iAppearance == 1) qDrawWinPanel(&p, rect(), palette(), true);
    const QRect area = ContentRect();
    if (area.width() <= 0 || area.height() <= 0) return;
    // Clipping keeps the picture and any caption line that overflows off the border.
    p.setClipRect(area);
    if (!m_Picture.isNull()) {
        // The picture is scaled to the largest size that keeps its proportions: a 200 x 100
        // picture in a 300 x 300 area becomes 300 x 150, centred with 75 pixels above and below.
        QRect target(QPoint(0, 0), m_Picture.size().scaled(area.size(), Qt::KeepAspectRatio));
        target.moveCenter(area.center());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(target, m_Picture);
    }
    if (!m_sCaption.empty()) {
        // The caption is drawn over the picture in the fitted font, through the same layout cache
        // that setCaption uses to find the changed area.
        p.setFont(CaptionFont());
        p.setPen(OleColorToQColor(m_lForeColor));
        m_Layouts.Draw(p, area, kCaptionFlags, PaintText());
    }
}

// A new size invalidates every fitted size, whether the resize came from ApplyGeometry or from the
// toolkit.
void ElasticPanel::resizeEvent(QResizeEvent* event) {
    ForgetFits();
    QWidget::resizeEvent(event);
}

bool ElasticPanel::event(QEvent* event) {
    // The DPI is looked up again after a screen change or a show, so twips map to pixels on the
    // screen the panel is on now.
    if (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Show) m_Dpi.reset();
    return QWidget::event(event);
}

void ElasticPanel::changeEvent(QEvent* event) {
    // A new parent may be on a screen with another DPI, so the twips rectangle is converted again.
    if (event->type() == QEvent::ParentChange) {
        m_Dpi.reset();
        ApplyGeometry();
    }
    QWidget::changeEvent(event);
}

// Only Caption and ToolTipText are translatable; any other name raises NoSuchMember.
std::string ElasticPanel::TranslationText(const std::string& property) const {
    if (property == "Caption") return m_sCaption;
    if (property == "ToolTipText") return platform::FromQ(toolTip());
    platform::Raise(platform::err::NoSuchMember);
}

// Caption goes through setCaption, so a translated caption is counted, refitted and announced like
// any other write.
void ElasticPanel::setTranslationText(const std::string& property, const std::string& value) {
    if (property == "Caption")
        setCaption(value);
    else if (property == "ToolTipText")
        setToolTip(platform::ToQ(value));
    else
        platform::Raise(platform::err::NoSuchMember);
}

// Mouse positions become twips at the panel's present logical DPI.
float ElasticPanel::TwipsX(double px) const { return static_cast<float>(twips::FromPixels(px, logicalDpiX())); }
float ElasticPanel::TwipsY(double px) const { return static_cast<float>(twips::FromPixels(px, logicalDpiY())); }

// Only a left press can lead to Click; any press clears the double-click flag of an earlier
// sequence.
void ElasticPanel::mousePressEvent(QMouseEvent* event) {
    m_bPressed = event->button() == Qt::LeftButton;
    m_bDoubleClick = false;
    event->accept();
    events.MouseDown.raise(ButtonCode(event->button()), ShiftCode(event->modifiers()),
                           TwipsX(event->position().x()), TwipsY(event->position().y()));
}

void ElasticPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only a left double click becomes DblClick; a right or middle one is handled as another
    // press.
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    // The second press of a double click: DblClick in place of MouseDown, and no Click after it.
    m_bPressed = false;
    m_bDoubleClick = true;
    event->accept();
    events.DblClick.raise();
}

void ElasticPanel::mouseReleaseEvent(QMouseEvent* event) {
    // Click needs the left button released inside the panel after a left press on it that was not
    // the second of a double click. MouseUp is raised first in every case, then Click.
    const bool click = event->button() == Qt::LeftButton && m_bPressed && !m_bDoubleClick &&
                       rect().contains(event->position().toPoint());
    m_bPressed = false;
    m_bDoubleClick = false;
    event->accept();
    events.MouseUp.raise(ButtonCode(event->button()), ShiftCode(event->modifiers()),
                         TwipsX(event->position().x()), TwipsY(event->position().y()));
    if (click) events.Click.raise();
}

void ElasticPanel::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    // buttons() gives the buttons held during the move, whereas button() gives none for a move.
    events.MouseMove.raise(ButtonCode(event->buttons()), ShiftCode(event->modifiers()),
                           TwipsX(event->position().x()), TwipsY(event->position().y()));
}

void ElasticPanel::keyPressEvent(QKeyEvent* event) {
    event->ignore();  // the window sees the key too
    events.KeyDown.raise(KeyCode(event->key()), ShiftCode(event->modifiers()));
    const QString text = event->text();
    // KeyPress is raised only when the key produces text whose first character code is below 256;
    // a key that produces no text raises only KeyDown.
    if (!text.isEmpty() && text[0].unicode() < 256)
        events.KeyPress.raise(static_cast<std::int16_t>(text[0].unicode()));
}

void ElasticPanel::keyReleaseEvent(QKeyEvent* event) {
    // Ignored, like the press, so that the window handles it as well.
    event->ignore();
    events.KeyUp.raise(KeyCode(event->key()), ShiftCode(event->modifiers()));
}

}  // namespace orv
