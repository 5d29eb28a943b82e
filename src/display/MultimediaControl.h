#pragma once
// The multimedia control: a row of buttons (Prev, Next, Play, Pause, Stop) over one media device
// (platform/MediaDevice.h), driven by command words. A button click raises its event first and
// then does the button's own command. While UpdateInterval is not 0 the control raises
// StatusUpdate every UpdateInterval milliseconds.
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/Event.h"
#include "platform/MediaDevice.h"

class QToolButton;

namespace orv {

class MultimediaControl : public QWidget {
public:
    // The device comes from the sound service (platform::sound().NewDevice()) unless given.
    explicit MultimediaControl(QWidget* parent = nullptr, std::shared_ptr<platform::MediaDevice> device = {});
    ~MultimediaControl() override;

    const std::string& DeviceType() const { return m_sDeviceType; }
    void setDeviceType(const std::string& sNewValue) { m_sDeviceType = sNewValue; }
    const std::string& FileName() const { return m_sFileName; }
    void setFileName(const std::string& sNewValue) { m_sFileName = sNewValue; }

    // The last command word given.
    const std::string& Command() const { return m_sCommand; }
    // Runs a command word, letter case aside: "Open" (DeviceType, FileName), "Close", "Play"
    // (from From when set), "Pause", "Stop", "Prev" (to the start), "Next" (to the end). Error()
    // then holds 0 or the number of the failure; an unknown word fails as an action the device
    // does not have.
    void setCommand(const std::string& sNewValue);
    long Error() const { return m_lError; }

    // Commands never wait for the end of playing; an open always waits until the medium is
    // loaded. The flag is kept for the next command and cleared by it.
    bool Wait() const { return m_bWait; }
    void setWait(bool bNewValue) { m_bWait = bNewValue; }
    // The start of the next Play, in the time format; used once.
    std::optional<std::int32_t> From() const { return m_From; }
    void setFrom(std::int32_t lNewValue) { m_From = lNewValue; }

    std::int32_t Mode() const;      // the device's mode as the number of platform::MediaMode
    std::int32_t Length() const;    // in the time format
    std::int32_t Position() const;  // in the time format
    // 0 = milliseconds, the only format this control keeps.
    std::int16_t TimeFormat() const { return m_iTimeFormat; }
    void setTimeFormat(std::int16_t iNewValue) { m_iTimeFormat = iNewValue; }
    // Milliseconds between StatusUpdate events; 0 = none.
    std::int32_t UpdateInterval() const { return m_lUpdateInterval; }
    void setUpdateInterval(std::int32_t lNewValue);

    enum Button { Prev, Next, Play, Pause, Stop };
    QToolButton* ButtonOf(Button button) const { return m_Buttons[static_cast<std::size_t>(button)]; }
    platform::MediaDevice& Device() const { return *m_Device; }

    struct Events {
        platform::Event<> PrevClick;
        platform::Event<> NextClick;
        platform::Event<> PlayClick;
        platform::Event<> PauseClick;
        platform::Event<> StopClick;
        platform::Event<> StatusUpdate;
    } events;

private:
    void Clicked(Button button);

    std::shared_ptr<platform::MediaDevice> m_Device;
    std::array<QToolButton*, 5> m_Buttons{};
    QTimer m_StatusTimer;
    std::string m_sDeviceType;
    std::string m_sFileName;
    std::string m_sCommand;
    long m_lError = 0;
    bool m_bWait = false;
    std::optional<std::int32_t> m_From;
    std::int16_t m_iTimeFormat = 0;
    std::int32_t m_lUpdateInterval = 0;
};

}  // namespace orv
