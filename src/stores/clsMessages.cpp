/*
 * Keeps three records of one list in step: the messages in order, the lowered key at each
 * position, and a map from lowered key to message. Add appends to all three and Remove erases the
 * same position from each, so a position and its key always agree.
 */
#include "stores/clsMessages.h"

#include <cmath>

#include "platform/Convert.h"
#include "platform/RunTimeError.h"
#include "platform/Text.h"

namespace orv {

// A message without an id gets the empty key, so a list holds at most one such message.
std::string clsMessages::KeyOf(const MessageIdValue& id) { return id ? platform::IntToText(*id) : std::string(); }

void clsMessages::Add(const MessageIdValue& m_vMessageId, std::int16_t m_iPausedMinutes,
                      const std::string& m_sMessageText) {
    auto message = std::make_shared<clsMessage>();
    message->setMessageId(m_vMessageId);
    message->setPausedMinutes(m_iPausedMinutes);
    message->setMessageText(m_sMessageText);
    const std::string key = platform::ToLowerAscii(KeyOf(m_vMessageId));
    // The check comes before any insertion, so a taken key leaves every record and the count
    // unchanged.
    if (m_byKey.count(key) != 0) throw platform::RunTimeError(platform::err::KeyExists);
    m_byKey.emplace(key, message);
    m_keys.push_back(key);
    m_messages.push_back(std::move(message));
    ++m_lCount;
}

std::shared_ptr<clsMessage> clsMessages::Item(double position) const {
    if (!std::isfinite(position)) return nullptr;
    // Ties round to the even whole: 2.5 selects position 2, 3.5 position 4, and 0.4 rounds to 0,
    // which gives null.
    const double whole = platform::RoundHalfEven(position);
    if (whole < 1.0 || whole > static_cast<double>(m_messages.size())) return nullptr;
    return m_messages[static_cast<std::size_t>(whole) - 1];
}

std::shared_ptr<clsMessage> clsMessages::Item(const std::string& key) const {
    const auto it = m_byKey.find(platform::ToLowerAscii(key));
    return it == m_byKey.end() ? nullptr : it->second;
}

void clsMessages::RemoveAll() {
    for (std::int32_t position = static_cast<std::int32_t>(m_messages.size()); position >= 1; --position) {
        Remove(position);
    }
}

void clsMessages::Remove(std::int32_t position) {
    if (position < 1 || static_cast<std::size_t>(position) > m_messages.size())
        throw platform::RunTimeError(platform::err::InvalidArgument);
    const auto index = static_cast<std::size_t>(position) - 1;
    // The stored lowered key is used for the erase, so the map entry is found without lowering
    // again.
    m_byKey.erase(m_keys[index]);
    m_keys.erase(m_keys.begin() + static_cast<std::ptrdiff_t>(index));
    m_messages.erase(m_messages.begin() + static_cast<std::ptrdiff_t>(index));
    --m_lCount;
}

}  // namespace orv
