#pragma once
// The ordered, keyed collection of the messages of one list. Positions count from 1 in the order
// of adding; keys are texts, unique without regard to letter case.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "stores/clsMessage.h"

namespace orv {

class clsMessages {
public:
    using List = std::vector<std::shared_ptr<clsMessage>>;

    // Adds a message at the end under the key that is its MessageId as text ("" without one).
    // RunTimeError 457 (and nothing added) when the key is taken.
    void Add(const MessageIdValue& m_vMessageId, std::int16_t m_iPausedMinutes, const std::string& m_sMessageText);
    // A number selects a position (from 1; a fraction is rounded half to even), a text a key. No
    // message (null) when there is none; never fails.
    std::shared_ptr<clsMessage> Item(double position) const;
    std::shared_ptr<clsMessage> Item(const std::string& key) const;
    // Removes every message, from the last position down to the first.
    void RemoveAll();
    // Removes the message at a position (from 1). RunTimeError 5 when there is none.
    void Remove(std::int32_t position);
    std::int32_t Count() const { return m_lCount; }

    // The messages in list order.
    const List& NewEnum() const { return m_messages; }
    List::const_iterator begin() const { return m_messages.begin(); }
    List::const_iterator end() const { return m_messages.end(); }

    // The key text of a message number.
    static std::string KeyOf(const MessageIdValue& id);

private:
    List m_messages;
    std::vector<std::string> m_keys;                                      // per position, folded
    std::unordered_map<std::string, std::shared_ptr<clsMessage>> m_byKey;  // folded key -> message
    std::int32_t m_lCount = 0;
};

}  // namespace orv
