#include "display/TextLayoutCache.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>

namespace orv {

namespace {

// The flags whose drawing this cache does not repeat.
constexpr int kNotRepeated = Qt::TextShowMnemonic | Qt::TextHideMnemonic | Qt::TextExpandTabs |
                             Qt::TextJustificationForced | Qt::TextDontPrint | Qt::TextIncludeTrailingSpaces |
                             Qt::TextDontClip | Qt::TextForceRightToLeft | Qt::TextWrapAnywhere |
                             Qt::TextSingleLine | Qt::AlignJustify | Qt::AlignAbsolute | Qt::TextLongestVariant;

}  // namespace

TextLayoutCache::~TextLayoutCache() = default;

void TextLayoutCache::Clear() { m_layouts.clear(); }

TextLayoutCache::Laid TextLayoutCache::Lay(const QString& text, const QFont& font, const QSizeF& size) const {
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
    const qreal lineWidth = qMax<qreal>(0, size.width());  // word wrap
    const qreal leading = metrics.leading();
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
        if (height >= size.height()) break;  // the lines below would be clipped away
    }
    laid.layout->endLayout();
    laid.height = height;
    return laid;
}

void TextLayoutCache::Draw(QPainter& painter, const QRect& rect, int flags, const QString& text) {
    const bool leftToRight = (flags & Qt::TextForceLeftToRight) != 0 || painter.layoutDirection() == Qt::LeftToRight;
    if ((flags & kNotRepeated) != 0 || (flags & Qt::TextWordWrap) == 0 || !leftToRight || text.contains(QChar(0x9C)) || painter.device() == nullptr) {
        painter.drawText(rect, flags, text);
        return;
    }
    if (text.isEmpty()) return;
    const QRectF r(rect);
    const QFont& font = painter.font();
    const int dpi = painter.device()->logicalDpiY();
    if (!(font == m_font) || dpi != m_dpi || r.size() != m_size || flags != m_flags) {
        m_layouts.clear();
        m_font = font;
        m_dpi = dpi;
        m_size = r.size();
        m_flags = flags;
    }
    auto found = m_layouts.constFind(text);
    if (found == m_layouts.cend()) {
        if (m_layouts.size() >= m_most) m_layouts.clear();
        found = m_layouts.insert(text, Lay(text, font, r.size()));
    }
    const Laid& laid = *found;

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
    const QRectF bounds(r.x() + xoff, r.y() + yoff, laid.width, laid.height);
    const bool clip = !r.contains(bounds);
    if (clip) {
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
    }
    for (int i = 0; i < laid.layout->lineCount(); ++i) {
        const QTextLine line = laid.layout->lineAt(i);
        const qreal advance = line.horizontalAdvance();
        qreal x = 0;
        if (flags & Qt::AlignRight)
            x = r.width() - advance;
        else if (flags & Qt::AlignHCenter)
            x = (r.width() - advance) / 2;
        line.draw(&painter, QPointF(r.x() + x, r.y() + yoff));
    }
    if (clip) painter.restore();
}

}  // namespace orv
