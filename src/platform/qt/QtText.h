#pragma once
// UTF-8 std::string <-> QString, the only place the two meet.
#include <QString>
#include <string>
#include <string_view>

namespace platform {

inline QString ToQ(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string FromQ(const QString& s) {
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

}  // namespace platform
