/*
 * Decides whether digits are interchangeable in width, and builds the key under which texts
 * differing only in digits share measurements.
 */
#include "display/TextWidths.h"

#include <QFontMetricsF>

namespace orv {

bool DigitsShareOneAdvance(const QFont& font, QPaintDevice* device) {
    const QFontMetricsF metrics(font, device);
    const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char digit = '1'; digit <= '9'; ++digit)
        if (metrics.horizontalAdvance(QLatin1Char(digit)) != zero) return false;
    return true;
}

QString DigitsAsZeros(QString text) {
    for (QChar& c : text)
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9')) c = QLatin1Char('0');
    return text;
}

}  // namespace orv
