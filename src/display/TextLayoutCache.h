#pragma once
// Draws a caption the way QPainter::drawText(rect, flags, text) draws it, pixel for pixel, from
// layouts kept per text. Laying a text out (breaking it into lines and shaping its glyphs) costs
// more than drawing it, and a number panel shows a new number every second. In a font whose ten
// digits share one advance, texts that differ only in their digits share one layout (that of the
// text with its digits as zeros): its glyphs are drawn with each zero's glyph replaced by the
// digit's. The layouts are kept while the painter's font, the rectangle's size and the flags stay
// the same; any change starts the list anew.
//
// Handled: left to right text wrapped at word boundaries, or one line without blanks at its end,
// in any alignment. Anything else (right to left text, mnemonics, tabs expanded, justification,
// text with length variants) is passed to QPainter::drawText as it is.
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <array>
#include <optional>
#include <vector>
#include <QSizeF>
#include <QString>
#include <memory>

class QPainter;
class QRect;
class QTextLayout;
class QTextLine;

namespace orv {

class TextLayoutCache {
public:
    explicit TextLayoutCache(qsizetype most = 64) : m_most(most) {}
    ~TextLayoutCache();
    TextLayoutCache(const TextLayoutCache&) = delete;
    TextLayoutCache& operator=(const TextLayoutCache&) = delete;

    // As painter.drawText(rect, flags, text), with the painter's font and pen.
    void Draw(QPainter& painter, const QRect& rect, int flags, const QString& text);
    void Clear();
    // The part of rect that drawing `after` changes where `before` was drawn last, with the font,
    // device resolution, rectangle size and flags of the last drawing: around the digits that
    // differ when the two texts share one kept layout, else all of rect (empty for equal texts).
    // A panel repaints only this part when its text moves on by a second.
    QRect ChangedArea(const QFont& font, int dpi, const QRect& rect, int flags, const QString& before,
                      const QString& after) const;
    // Where drawing `text` in rect with the font and flags puts each of its characters: one
    // rectangle for each, as high as its line; an empty one for a character drawn on no line (past
    // the lines the rectangle holds). A screen reader reads a text by these places.
    std::vector<QRectF> CharacterRects(const QFont& font, const QRect& rect, int flags, const QString& text) const;
    // How many layouts are kept.
    qsizetype Size() const { return m_layouts.size(); }

private:
    // One line's glyphs, with the glyph of each digit in the run's font, and how far the digits'
    // ink reaches to either side of a glyph's position.
    struct Run {
        QGlyphRun glyphs;
        std::array<quint32, 10> digits{};
        qreal inkLeft = 0;
        qreal inkRight = 0;
    };
    struct Laid {
        std::shared_ptr<QTextLayout> layout;
        qreal width = 0;   // the widest line's natural width
        qreal height = 0;  // all lines, from the first line's top
        // For a text of zeros standing for digits: each line's runs, when every zero is a glyph
        // of its own that the digits can take the place of.
        std::optional<std::vector<std::vector<Run>>> runs;
    };
    Laid Lay(const QString& text, const QFont& font, const QSizeF& size, bool wrap) const;
    static void KeepRuns(Laid& laid, qsizetype zeros);
    void DrawLines(QPainter& painter, const QRectF& r, int flags, const Laid& laid, const QString& digits) const;
    // Where a line of a kept layout is drawn in r.
    static QPointF LineOrigin(const QRectF& r, int flags, const Laid& laid, const QTextLine& line);

    qsizetype m_most;
    QHash<QString, Laid> m_layouts;
    // What the kept layouts were made for.
    QFont m_font;
    int m_dpi = 0;
    QSizeF m_size;
    int m_flags = 0;
    std::optional<bool> m_tabular;  // the font's digits share one advance
};

}  // namespace orv
