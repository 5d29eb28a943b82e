#pragma once
// One sound file opened on a playing device and driven by commands, the way the multimedia
// control drives its device: open, play from the current position, pause, stop, seek, close.
// Lengths and positions are milliseconds. Commands answer 0 or the number of their failure.
#include <cstdint>
#include <string>

namespace platform {

// The device's state, numbered as the multimedia control numbers its modes.
enum class MediaMode : std::int32_t {
    NotOpen = 524,
    Stopped = 525,
    Playing = 526,
    Seeking = 528,
    Paused = 529,
};

// The failures a device reports. The media player's error box knows these five; any other
// number is shown as an unknown error.
namespace mediaerr {
inline constexpr long None = 0;
inline constexpr long DriverLoad = 30001;          // no back end or no decoder for the file
inline constexpr long DeviceNotOpen = 30002;       // nothing open, or a device type not known
inline constexpr long InvalidDeviceId = 30003;     // a device that is gone
inline constexpr long InvalidFileName = 30004;     // no such file, or it cannot be read
inline constexpr long ActionNotAvailable = 30005;  // the medium does not allow the command
}  // namespace mediaerr

class MediaDevice {
public:
    virtual ~MediaDevice() = default;
    // Opens the file on a device of the type ("MPEGVideo", "WaveAudio"), closing what was open,
    // and returns once the medium's length is known (or the open failed).
    virtual long Open(const std::string& deviceType, const std::string& path) = 0;
    // Closing a device that is not open does nothing and answers 0.
    virtual long Close() = 0;
    // Plays from the current position without waiting for the end.
    virtual long Play() = 0;
    virtual long Pause() = 0;
    // Stops playing; the position stays where it is.
    virtual long Stop() = 0;
    // Moves to a position, clamped to 0..Length.
    virtual long Seek(std::int64_t milliseconds) = 0;
    virtual std::int64_t Length() const = 0;    // 0 when nothing is open
    virtual std::int64_t Position() const = 0;  // 0 when nothing is open
    virtual MediaMode Mode() const = 0;
};

}  // namespace platform
