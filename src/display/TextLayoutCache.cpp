/*
 * Draws short texts, chiefly the clock panels' date and time, from QTextLayouts kept for one font,
 * resolution, rectangle size and set of flags, and works out which part of a rectangle a new text
 * changes. Draw lays each text out once with Lay. When the font's digits share one advance, texts
 * that differ only in their digits share one layout whose key has zeros in place of the digits,
 * and DrawLines swaps the zero glyphs for the real digits. KeepRuns records the glyph runs that
 * make this swap possible. ChangedArea reads those runs and the state left by the last Draw to
 * narrow a repaint to the digits that differ. Texts, flags or painters it cannot repeat go to
 * QPainter::drawText instead.
 */
#include "display/TextLayoutCache.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QRawFont>
#include <QtMath>

#include "display/TextWidths.h"

namespace orv {

namespace {

// The flags whose drawing this cache does not repeat.
constexpr int kNotRepeated = Qt::TextShowMnemonic | Qt::TextHideMnemonic | Qt::TextExpandTabs |
                             Qt::TextJustificationForced | Qt::TextDontPrint | Qt::TextIncludeTrailingSpaces |
                             Qt::TextDontClip | Qt::TextForceRightToLeft | Qt::TextWrapAnywhere |
                             Qt::TextSingleLine | Qt::AlignJustify | Qt::TextLongestVariant;

// Texts of these scripts keep their characters' order on the line, so the n-th zero glyph drawn
// is the text's n-th digit.
bool OnlyLeftToRightScripts(const QString& text) {
    // Any character at or past this code point rejects the text; an empty text passes.
    for (const QChar ch : text)
        if (ch.unicode() >= 0x0590) return false;
    return true;
}

}  // namespace

TextLayoutCache::~TextLayoutCache() = default;

// Keeps each line's glyph runs, with each run's glyphs for 0 to 9 and the ink extent of all ten.
// It does so only when the font has a glyph for every digit and the lines hold exactly as many
// zero glyphs as the key has zeros. Otherwise laid.runs stays empty, and the key's texts with
// other digits are laid out on their own.
void TextLayoutCache::KeepRuns(Laid& laid, qsizetype zeros) {
    std::vector<std::vector<Run>> lines;
    qsizetype seen = 0;
    for (int i = 0; i < laid.layout->lineCount(); ++i) {
        std::vector<Run> runs;
        for (const QGlyphRun& glyphs : laid.layout->lineAt(i).glyphRuns()) {
            Run run{glyphs, {}};
            const QRawFont raw = glyphs.rawFont();
            const QList<quint32> digits = raw.glyphIndexesForString(QStringLiteral("0123456789"));
            // A short list, or glyph index 0 (no glyph for that digit), leaves laid.runs unset.
            if (digits.size() != 10) return;
            for (std::size_t d = 0; d < 10; ++d) {
                run.digits[d] = digits[static_cast<qsizetype>(d)];
                if (run.digits[d] == 0) return;
                const QRectF ink = raw.boundingRect(run.digits[d]);
                // The ink extent spans all ten digits, so a rectangle built from it covers
                // whichever digit is later drawn in a zero's place.
                run.inkLeft = d == 0 ? ink.left() : qMin(run.inkLeft, ink.left());
                run.inkRight = d == 0 ? ink.right() : qMax(run.inkRight, ink.right());
            }
            for (const quint32 glyph : glyphs.glyphIndexes())
                if (glyph == run.digits[0]) ++seen;
            runs.push_back(std::move(run));
        }
        lines.push_back(std::move(runs));
    }
    // For example, the key "00:00:00" needs six zero glyphs. A shaping that merged or split them
    // gives another count, and the runs are not kept.
    if (seen == zeros) laid.runs = std::move(lines);
}

void TextLayoutCache::Clear() { m_layouts.clear(); }

// Lays the text out from the top, each line starting on a whole pixel, with the font's leading
// between lines but none above the first. It records the widest line's natural width and the total
// height, which DrawLines and LineOrigin align by.
TextLayoutCache::Laid TextLayoutCache::Lay(const QString& text, const QFont& font, const QSizeF& size, bool wrap) const {
    // Line ends break the line; carriage returns and tabs are blanks.
    QString prepared = text;
    for (QChar& ch : prepared) {
        if (ch == u'\r' || ch == u'\t')
            ch = u' ';
        else if (ch == u'\n')
            ch = QChar::LineSeparator;
    }
    Laid laid;
    laid.layout = std::make_shared<QTextLayout>(prepared, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);  // each line is placed below, as drawText places it
    laid.layout->setTextOption(option);
    laid.layout->setCacheEnabled(true);

    const QFontMetricsF metrics(font);
    // An unwrapped line gets a width no text reaches, so only the line separators break it.
    const qreal lineWidth = wrap ? qMax<qreal>(0, size.width()) : qreal(0x01000000);
    const qreal leading = metrics.leading();
    // Starting at minus the leading cancels the leading added before the first line.
    qreal height = -leading;
    laid.layout->beginLayout();
    for (;;) {
        QTextLine line = laid.layout->createLine();
        if (!line.isValid()) break;
        line.setLineWidth(lineWidth);
        height += leading;
        height = qCeil(height);  // each line starts on a whole pixel
        line.setPosition(QPointF(0., height));
        height += line.ascent() + line.descent();
        laid.width = qMax(laid.width, line.naturalTextWidth());
        // The line that crosses the bottom is still kept; only the lines after it are left out.
        if (height >= size.height()) break;  // the lines below would be clipped away
    }
    laid.layout->endLayout();
    laid.height = height;
    return laid;
}

void TextLayoutCache::Draw(QPainter& painter, const QRect& rect, int flags, const QString& text) {
    const bool leftToRight = (flags & Qt::TextForceLeftToRight) != 0 || painter.layoutDirection() == Qt::LeftToRight;
    // Unwrapped, only one line without blanks at its end (which such a line would keep).
    const bool wrap = (flags & Qt::TextWordWrap) != 0;
    const bool oneLine = !text.contains(u'\n') && !text.contains(u'\r') && !text.isEmpty() && !text.back().isSpace();
    // Flags it does not repeat, unwrapped multi-line or trailing-blank texts, right-to-left
    // painting, that control character and a painter without a device all fall back to drawText.
    if ((flags & kNotRepeated) != 0 || (!wrap && !oneLine) || !leftToRight || text.contains(QChar(0x9C)) || painter.device() == nullptr) {
        painter.drawText(rect, flags, text);
        return;
    }
    // Only a wrapped empty text gets here, and it draws nothing.
    if (text.isEmpty()) return;
    const QRectF r(rect);
    const QFont& font = painter.font();
    const int dpi = painter.device()->logicalDpiY();
    // Every kept layout depends on the font, resolution, rectangle size and flags, so any change
    // to one of them drops all the layouts.
    if (!(font == m_font) || dpi != m_dpi || r.size() != m_size || flags != m_flags) {
        m_layouts.clear();
        m_tabular.reset();
        m_font = font;
        m_dpi = dpi;
        m_size = r.size();
        m_flags = flags;
    }
    if (!m_tabular) m_tabular = DigitsShareOneAdvance(font, painter.device());
    // The digits a shared layout draws in place of its zeros; empty when the text is its own key.
    QString digits;
    QString key = text;
    // For example, "12:34" gets the key "00:00" and the digits "1234". A text with no digits is
    // its own key, and its digits stay empty.
    const bool shared = *m_tabular && OnlyLeftToRightScripts(text);
    if (shared) {
        key = DigitsAsZeros(text);
        if (key != text)
            for (const QChar ch : text)
                if (ch >= u'0' && ch <= u'9') digits += ch;
    }
    auto found = m_layouts.constFind(key);
    if (found == m_layouts.cend()) {
        // A full cache is emptied whole rather than one entry at a time.
        if (m_layouts.size() >= m_most) m_layouts.clear();
        Laid laid = Lay(key, font, r.size(), wrap);
        // Kept for the texts of this key to come too when the first one is all zeros ("00").
        if (const qsizetype zeros = shared ? key.count(u'0') : 0; zeros > 0) KeepRuns(laid, zeros);
        found = m_layouts.insert(key, std::move(laid));
    }
    // From here on, a non-empty digits string implies found has runs, which DrawLines relies on.
    if (!digits.isEmpty() && !found->runs) {
        // The digits cannot take the zeros' places: this text is laid out on its own.
        digits.clear();
        found = m_layouts.constFind(text);
        if (found == m_layouts.cend()) {
            if (m_layouts.size() >= m_most) m_layouts.clear();
            found = m_layouts.insert(text, Lay(text, font, r.size(), wrap));
        }
    }
    DrawLines(painter, r, flags, *found, digits);
}

// Gives an empty rectangle for an unchanged text and the whole rectangle when it cannot narrow the
// repaint. Otherwise it gives the band over the digits that differ. The band is read from the
// layout kept by the last Draw, so the font, resolution, rectangle and flags must match that
// Draw's, or the whole rectangle comes back.
QRect TextLayoutCache::ChangedArea(const QFont& font, int dpi, const QRect& rect, int flags, const QString& before,
                                   const QString& after) const {
    if (before == after) return {};
    if (!m_tabular || !*m_tabular || !(font == m_font) || dpi != m_dpi || QSizeF(rect.size()) != m_size ||
        flags != m_flags || before.size() != after.size() || !OnlyLeftToRightScripts(before) ||
        !OnlyLeftToRightScripts(after))
        return rect;
    const QString key = DigitsAsZeros(after);
    if (DigitsAsZeros(before) != key) return rect;
    const auto found = m_layouts.constFind(key);
    if (found == m_layouts.cend() || !found->runs) return rect;
    // The places, counted among the digits, of the first and the last digit that differ.
    qsizetype first = -1;
    qsizetype last = -1;
    qsizetype place = 0;
    // For example, "12:34:56" to "12:34:57": only the digit at place 5 differs, so first and last
    // are both 5.
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (after[i] < u'0' || after[i] > u'9') continue;
        if (before[i] != after[i]) {
            if (first < 0) first = place;
            last = place;
        }
        ++place;
    }
    // The texts differ but not in their digits, which the shared key rules out, so nothing needs
    // repainting.
    if (first < 0) return {};
    const QRectF r(rect);
    const Laid& laid = *found;
    qreal left = r.right();
    qreal right = r.left();
    place = 0;
    for (int i = 0; i < laid.layout->lineCount(); ++i) {
        const QPointF origin = LineOrigin(r, flags, laid, laid.layout->lineAt(i));
        for (const Run& run : (*laid.runs)[static_cast<std::size_t>(i)]) {
            const QList<quint32> glyphs = run.glyphs.glyphIndexes();
            const QList<QPointF> positions = run.glyphs.positions();
            for (qsizetype g = 0; g < glyphs.size() && g < positions.size(); ++g) {
                if (glyphs[g] != run.digits[0]) continue;
                // Places count zero glyphs across every line and run in order, matching the order
                // of the digits in the text.
                if (place >= first && place <= last) {
                    left = qMin(left, origin.x() + positions[g].x() + run.inkLeft);
                    right = qMax(right, origin.x() + positions[g].x() + run.inkRight);
                }
                ++place;
            }
        }
    }
    // No zero glyph was found at those places.
    if (right < left) return rect;
    // Two pixels more on either side for the smoothing of the glyphs' edges and their hinting.
    const int x0 = qFloor(left) - 2;
    const int x1 = qCeil(right) + 2;
    return QRect(x0, rect.top(), x1 - x0, rect.height()).intersected(rect);
}

// Lays the text out afresh on each call rather than from the cache. Characters that fall in no
// line, such as those past a clipped last line, keep empty rectangles.
std::vector<QRectF> TextLayoutCache::CharacterRects(const QFont& font, const QRect& rect, int flags,
                                                    const QString& text) const {
    std::vector<QRectF> places(static_cast<std::size_t>(text.size()));
    if (text.isEmpty() || rect.isEmpty()) return places;
    // Laid out as Draw lays it out (right to left text is placed as if it ran left to right).
    const QRectF r(rect);
    const Laid laid = Lay(text, font, r.size(), (flags & Qt::TextWordWrap) != 0);
    for (int i = 0; i < laid.layout->lineCount(); ++i) {
        const QTextLine line = laid.layout->lineAt(i);
        const QPointF origin = LineOrigin(r, flags, laid, line);
        const int end = line.textStart() + line.textLength();
        for (int c = line.textStart(); c < end && c < text.size(); ++c) {
            // Taking the smaller and the absolute difference gives a positive width even when a
            // character runs right to left.
            const qreal x0 = line.cursorToX(c);
            const qreal x1 = line.cursorToX(c + 1);
            places[static_cast<std::size_t>(c)] =
                QRectF(origin.x() + qMin(x0, x1), origin.y() + line.y(), qAbs(x1 - x0), line.height());
        }
    }
    return places;
}

// Each line is placed across by its own advance; the whole block is placed down by the layout's
// total height.
QPointF TextLayoutCache::LineOrigin(const QRectF& r, int flags, const Laid& laid, const QTextLine& line) {
    qreal yoff = 0;
    if (flags & Qt::AlignBottom)
        yoff = r.height() - laid.height;
    else if (flags & Qt::AlignVCenter)
        yoff = (r.height() - laid.height) / 2;
    const qreal advance = line.horizontalAdvance();
    qreal x = 0;
    if (flags & Qt::AlignRight)
        x = r.width() - advance;
    else if (flags & Qt::AlignHCenter)
        x = (r.width() - advance) / 2;
    return {r.x() + x, r.y() + yoff};
}

void TextLayoutCache::DrawLines(QPainter& painter, const QRectF& r, int flags, const Laid& laid,
                                const QString& digits) const {
    qreal yoff = 0;
    if (flags & Qt::AlignBottom)
        yoff = r.height() - laid.height;
    else if (flags & Qt::AlignVCenter)
        yoff = (r.height() - laid.height) / 2;
    qreal xoff = 0;
    if (flags & Qt::AlignRight)
        xoff = r.width() - laid.width;
    else if (flags & Qt::AlignHCenter)
        xoff = (r.width() - laid.width) / 2;
    // The block's bounds use the widest line, so clipping and the painter's save and restore
    // happen only when the block leaves the rectangle.
    const QRectF bounds(r.x() + xoff, r.y() + yoff, laid.width, laid.height);
    const bool clip = !r.contains(bounds);
    if (clip) {
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
    }
    qsizetype next = 0;  // the next digit to draw
    for (int i = 0; i < laid.layout->lineCount(); ++i) {
        const QTextLine line = laid.layout->lineAt(i);
        const QPointF origin = LineOrigin(r, flags, laid, line);
        // Without digits, the line is drawn as it was laid out.
        if (digits.isEmpty()) {
            line.draw(&painter, origin);
            continue;
        }
        for (const Run& run : (*laid.runs)[static_cast<std::size_t>(i)]) {
            QList<quint32> glyphs = run.glyphs.glyphIndexes();
            for (quint32& glyph : glyphs)
                if (glyph == run.digits[0] && next < digits.size())
                    glyph = run.digits[static_cast<std::size_t>(digits[next++].unicode() - u'0')];
            QGlyphRun drawn = run.glyphs;
            drawn.setGlyphIndexes(glyphs);
            painter.drawGlyphRun(origin, drawn);
        }
    }
    if (clip) painter.restore();
}

}  // namespace orv
