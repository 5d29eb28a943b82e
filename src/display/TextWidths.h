#pragma once
// Texts that take the same room: in a font whose ten digits share one advance (tabular figures,
// as most screen fonts have them), a line of text is as wide whichever digits it holds, so a
// count that changes every second need not be measured every second. The panels keep what they
// measured under a text's key: the text itself, or with its digits as zeros in such a font.
#include <QFont>
#include <QString>

class QPaintDevice;

namespace orv {

// Whether the ten digits of the font, on the device, have one advance.
bool DigitsShareOneAdvance(const QFont& font, QPaintDevice* device);
// The text with every digit 0 to 9 written as 0.
QString DigitsAsZeros(QString text);

}  // namespace orv
