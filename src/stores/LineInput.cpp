#include "stores/LineInput.h"

#include <utility>

#include "platform/RunTimeError.h"
#include "platform/Text.h"

namespace orv {

void LineInput::Open(std::vector<std::string> lines) {
    m_lines = std::move(lines);
    m_next = 0;
    m_open = true;
}

bool LineInput::Eof() const {
    if (!m_open) throw platform::RunTimeError(platform::err::BadFileName);
    return m_next >= m_lines.size();
}

std::string LineInput::ReadLine() {
    if (!m_open) throw platform::RunTimeError(platform::err::BadFileName);
    if (m_next >= m_lines.size()) throw platform::RunTimeError(platform::err::InputPastEnd);
    return std::string(platform::TrimBlanks(platform::Cp1252ToUtf8(m_lines[m_next++])));
}

void LineInput::Close() { m_open = false; }

}  // namespace orv
