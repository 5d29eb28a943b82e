/*
 * Each button click raises its event, then runs setCommand with the button's word. setCommand
 * matches the word case-insensitively and makes one call on the shared media device, or a Seek
 * then Play for "Play", and stores that call's result as the error. Mode, Length and Position
 * query the device on each call; Length and Position are narrowed from 64 to 32 bits. The status
 * timer raises StatusUpdate on each timeout while it runs.
 */
#include "display/MultimediaControl.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

#include <limits>

#include "platform/Services.h"
#include "platform/Text.h"

namespace orv {

namespace {

// Saturates instead of wrapping: a count of 3,000,000,000 comes back as 2,147,483,647, and
// anything below the 32-bit minimum comes back as that minimum.
std::int32_t Clamp32(std::int64_t value) {
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

}  // namespace

MultimediaControl::MultimediaControl(QWidget* parent, std::shared_ptr<platform::MediaDevice> device)
    : QWidget(parent), m_Device(device ? std::move(device) : platform::sound().NewDevice()) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const struct {
        Button button;
        const char* name;
        QStyle::StandardPixmap icon;
    } buttons[] = {
        {Prev, "Prev", QStyle::SP_MediaSkipBackward}, {Next, "Next", QStyle::SP_MediaSkipForward},
        {Play, "Play", QStyle::SP_MediaPlay},         {Pause, "Pause", QStyle::SP_MediaPause},
        {Stop, "Stop", QStyle::SP_MediaStop},
    };
    for (const auto& b : buttons) {
        auto* tool = new QToolButton(this);
        tool->setObjectName(QString::fromLatin1(b.name));
        tool->setIcon(style()->standardIcon(b.icon));
        tool->setToolTip(QString::fromLatin1(b.name));
        tool->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // The button is captured by value, so each lambda keeps its own button after the loop
        // variable changes.
        connect(tool, &QToolButton::clicked, this, [this, button = b.button] { Clicked(button); });
        row->addWidget(tool);
        // The slot is indexed by the enum value, Prev 0 to Stop 4, which is how ButtonOf finds
        // each button.
        m_Buttons[static_cast<std::size_t>(b.button)] = tool;
    }
    connect(&m_StatusTimer, &QTimer::timeout, this, [this] { events.StatusUpdate.raise(); });
}

// Closes the device even when another owner of the shared pointer still holds it.
MultimediaControl::~MultimediaControl() { m_Device->Close(); }

void MultimediaControl::Clicked(Button button) {
    // The event first; then the button's own command.
    switch (button) {
        case Prev: events.PrevClick.raise(); setCommand("Prev"); break;
        case Next: events.NextClick.raise(); setCommand("Next"); break;
        case Play: events.PlayClick.raise(); setCommand("Play"); break;
        case Pause: events.PauseClick.raise(); setCommand("Pause"); break;
        case Stop: events.StopClick.raise(); setCommand("Stop"); break;
    }
}

void MultimediaControl::setCommand(const std::string& sNewValue) {
    // The word is stored before it runs, so Command() returns it even when it is unknown or fails.
    m_sCommand = sNewValue;
    const std::string word = platform::ToLowerAscii(sNewValue);
    platform::MediaDevice& device = *m_Device;
    long result = platform::mediaerr::None;
    if (word == "open") {
        result = device.Open(m_sDeviceType, m_sFileName);
    } else if (word == "close") {
        result = device.Close();
    } else if (word == "play") {
        // A failed Seek leaves result nonzero, so Play is skipped. From is cleared either way, so
        // it applies to one Play at most.
        if (m_From) result = device.Seek(*m_From);
        if (result == platform::mediaerr::None) result = device.Play();
        m_From.reset();
    } else if (word == "pause") {
        result = device.Pause();
    } else if (word == "stop") {
        result = device.Stop();
    } else if (word == "prev") {
        result = device.Seek(0);
    } else if (word == "next") {
        result = device.Seek(device.Length());
    } else {
        result = platform::mediaerr::ActionNotAvailable;
    }
    // Every command word clears Wait, whatever its outcome.
    m_bWait = false;
    m_lError = result;
}

std::int32_t MultimediaControl::Mode() const { return static_cast<std::int32_t>(m_Device->Mode()); }
std::int32_t MultimediaControl::Length() const { return Clamp32(m_Device->Length()); }
std::int32_t MultimediaControl::Position() const { return Clamp32(m_Device->Position()); }

void MultimediaControl::setUpdateInterval(std::int32_t lNewValue) {
    m_lUpdateInterval = lNewValue;
    // QTimer::start restarts a running timer with the new interval. Zero or a negative value stops
    // it.
    if (lNewValue > 0) {
        m_StatusTimer.start(lNewValue);
    } else {
        m_StatusTimer.stop();
    }
}

}  // namespace orv
