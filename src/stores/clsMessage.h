#pragma once
// One message of a message list (its line number, minutes and text) and, in a second role, the
// rotation over a whole list: the list itself, the path of its file, when the next message is
// due and the random choice of the next message.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/Date.h"
#include "platform/Event.h"

namespace orv {

class clsMessages;

// The random numbers behind clsMessage::Random. The programs use the built-in generator; tests
// install one with scripted numbers.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Seeds the generator afresh from the system timer.
    virtual void Randomize() = 0;
    // The next number r, 0 <= r < 1.
    virtual float Rnd() = 0;
};

// The process-wide source; the built-in generator until another is installed.
RandomSource& randomSource();
void setRandomSource(RandomSource* source);  // not owned; nullptr restores the built-in one

// A message's number: the line of the list file it came from; empty for a message made without one.
using MessageIdValue = std::optional<std::int16_t>;

class clsMessage {
public:
    // Every new message, the rotation and each message of a list alike, seeds the random numbers.
    clsMessage();

    const MessageIdValue& MessageId() const { return m_vMessageId; }
    void setMessageId(const MessageIdValue& vNewValue) { m_vMessageId = vNewValue; }
    std::int16_t PausedMinutes() const { return m_iPausedMinutes; }
    void setPausedMinutes(std::int16_t iPausedMinutes) { m_iPausedMinutes = iPausedMinutes; }
    const std::string& MessageText() const { return m_sMessageText; }
    void setMessageText(const std::string& strMessageText) {
        if (strMessageText != m_sMessageText) m_sMessageText = strMessageText;
    }
    // Full path of the rotation's message list file.
    const std::string& DatabaseLocation() const { return m_sDatabaseLocation; }
    void setDatabaseLocation(const std::string& v) { m_sDatabaseLocation = v; }
    // Full path of the template file that carries the list, when the list is a member unpacked
    // from one: the reader's box then names the list as that member of that template, which the
    // user knows, and not as the copy in the working folder. Empty: the box names the path.
    const std::string& TemplateFileName() const { return m_sTemplateFileName; }
    void setTemplateFileName(const std::string& v) { m_sTemplateFileName = v; }

    // Reads the list file of DatabaseLocation into Messages.
    void LoadMessages();
    // Raises ChangeEvent.
    void Trigger_ChangeEvent() { events.ChangeEvent.raise(); }

    // The rotation's list, created empty on first use.
    clsMessages& Messages();
    void setMessages(std::shared_ptr<clsMessages> NewMessages);

    // A random position in the list: the whole part of r times Count, plus 1. Every position
    // from 1 to Count is equally likely; an empty list gives 1, a position that holds nothing.
    double Random();

    // Writes Messages to the file of DatabaseLocation.
    void SaveMessages();

    // When the rotation's next message is due; the zero date until set.
    platform::Date TimeNextMessage() const { return m_dTimeNextMessage; }
    void setTimeNextMessage(platform::Date v) { m_dTimeNextMessage = v; }

    struct Events {
        platform::Event<> ChangeEvent;
    } events;

private:
    MessageIdValue m_vMessageId;
    std::string m_sMessageText;
    std::int16_t m_iPausedMinutes = 0;
    platform::Date m_dTimeNextMessage;
    std::string m_sDatabaseLocation;
    std::string m_sTemplateFileName;
    std::shared_ptr<clsMessages> m_clsMessages;
};

}  // namespace orv
