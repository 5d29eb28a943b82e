#pragma once
// The outside world as the program's core sees it. The programs install Qt implementations;
// tests install fakes. Every service has a silent default, so code runs with none installed.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Date.h"
#include "platform/MediaDevice.h"

namespace platform {

// Plays a sound file (MP3, WAV) without waiting for it to start or end.
class SoundPlayer {
public:
    // What became of a sound that Play began: called once, with "" when it plays, else with why it
    // could not (also kept for LastError). Never called for a sound closed before that was known.
    using Outcome = std::function<void(const std::string& failure)>;

    virtual ~SoundPlayer() = default;
    // Begins the file under the given device alias and returns at once: false (LastError says why)
    // when it cannot even be tried, true while the player tries it; the outcome follows later.
    virtual bool Play(const std::string& alias, const std::string& path, Outcome outcome) = 0;
    bool Play(const std::string& alias, const std::string& path) { return Play(alias, path, {}); }
    virtual void Close(const std::string& alias) = 0;
    virtual void CloseAll() = 0;
    // Text of the last failure ("" when none).
    virtual std::string LastError() const = 0;
    // Why a sound that plays is heard by nobody (no sound server answers and there is no sound
    // card), asked anew each time; "" when it may be heard, or when that cannot be known.
    virtual std::string WhyUnheard() const { return {}; }
    // A new device of its own for a media player window, nothing open on it. The default is a
    // device whose back end cannot be loaded: every open fails.
    virtual std::shared_ptr<MediaDevice> NewDevice();
};

// Opens an address with the desktop (only http, https and mailto are ever passed).
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool Open(const std::string& url) = 0;
};

// Starts a program with an argument list (never a shell command line).
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    virtual bool Start(const std::string& program, const std::vector<std::string>& args) = 0;
};

// Per-user registry settings by application, section and key.
class UserSettings {
public:
    virtual ~UserSettings() = default;
    virtual std::string Get(const std::string& app, const std::string& section, const std::string& key,
                            const std::string& defaultValue) = 0;
    virtual void Save(const std::string& app, const std::string& section, const std::string& key,
                      const std::string& value) = 0;
    virtual void Delete(const std::string& app, const std::string& section, const std::string& key) = 0;
};

// Installed fonts.
class FontCatalogue {
public:
    virtual ~FontCatalogue() = default;
    // Exact family match, letter case aside.
    virtual bool IsInstalled(const std::string& family) = 0;
};

// The user's locale formats for dates, times and numbers.
class LocaleFormats {
public:
    virtual ~LocaleFormats() = default;
    virtual std::string ShortDate(Date d) = 0;     // "12/14/2026" in US English
    virtual std::string LongTime(Date d) = 0;      // "7:35:46 AM"
    virtual std::string MonthName(int month, bool abbreviated) = 0;  // 1..12
    virtual std::string DayName(int weekday, bool abbreviated) = 0;  // 1 Sunday .. 7 Saturday
    virtual char DecimalSeparator() = 0;
    // Reads a date (and optional time) in the locale's forms; nullopt when it does not read.
    virtual std::optional<Date> ParseDate(const std::string& text) = 0;
};

// The screen the program shows on.
class ScreenInfo {
public:
    virtual ~ScreenInfo() = default;
    virtual int WidthPixels() = 0;
    virtual int HeightPixels() = 0;
    virtual int TwipsPerPixelX() = 0;
    virtual int TwipsPerPixelY() = 0;
    virtual int ColourDepth() = 0;
};

// A progress window: a caption and a percentage.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void Show(const std::string& caption) = 0;
    virtual void SetPercent(int percent) = 0;
    virtual void Close() = 0;
};

struct Services {
    SoundPlayer* sound = nullptr;
    UrlOpener* urls = nullptr;
    ProgramLauncher* launcher = nullptr;
    UserSettings* userSettings = nullptr;
    FontCatalogue* fonts = nullptr;
    LocaleFormats* locale = nullptr;
    ScreenInfo* screen = nullptr;
    Progress* progress = nullptr;
};

// The installed services (not owned). Unset members fall back to silent defaults: sounds do not
// play, addresses and programs do not open, settings read their defaults, every font is
// installed, the locale is US English, the screen is 1920x1080 at 15 twips a pixel, progress
// is not shown.
Services& services();
SoundPlayer& sound();
UrlOpener& urls();
ProgramLauncher& launcher();
UserSettings& userSettings();
FontCatalogue& fonts();
LocaleFormats& locale();
ScreenInfo& screen();
Progress& progress();

}  // namespace platform
