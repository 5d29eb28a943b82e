/*
 * Supplies a do-nothing fallback for every service and picks, on each call, between it and
 * whatever is installed. services() holds one shared Services whose pointers all start null; each
 * accessor below reads the matching pointer and returns the installed object when it is set, else
 * the file's own default. Installing a service is only assigning a pointer, so the accessors pick
 * up a change at their next call.
 */
#include "platform/Services.h"

#include "platform/LocaleUsEnglish.h"

namespace platform {

namespace {

// A device without a back end: nothing ever opens.
class NoMediaDevice : public MediaDevice {
public:
    // Open reports that the back end cannot be loaded, so a device never becomes open; every other
    // control then reports DeviceNotOpen, while Close still succeeds.
    long Open(const std::string&, const std::string&) override { return mediaerr::DriverLoad; }
    long Close() override { return mediaerr::None; }
    long Play() override { return mediaerr::DeviceNotOpen; }
    long Pause() override { return mediaerr::DeviceNotOpen; }
    long Stop() override { return mediaerr::DeviceNotOpen; }
    long Seek(std::int64_t) override { return mediaerr::DeviceNotOpen; }
    std::int64_t Length() const override { return 0; }
    std::int64_t Position() const override { return 0; }
    MediaMode Mode() const override { return MediaMode::NotOpen; }
};

class SilentSound : public SoundPlayer {
public:
    // Play refuses at once and never calls the outcome, and LastError stays empty.
    bool Play(const std::string&, const std::string&, Outcome) override { return false; }
    void Close(const std::string&) override {}
    void CloseAll() override {}
    std::string LastError() const override { return {}; }
};

class SilentUrls : public UrlOpener {
public:
    bool Open(const std::string&) override { return false; }
};

class SilentLauncher : public ProgramLauncher {
public:
    bool Start(const std::string&, const std::vector<std::string>&) override { return false; }
};

class DefaultSettings : public UserSettings {
public:
    std::string Get(const std::string&, const std::string&, const std::string&,
                    const std::string& defaultValue) override {
        // Every read gives the caller's default; saves and deletes are dropped, so nothing written
        // is ever read back.
        return defaultValue;
    }
    void Save(const std::string&, const std::string&, const std::string&, const std::string&) override {}
    void Delete(const std::string&, const std::string&, const std::string&) override {}
};

class AllFonts : public FontCatalogue {
public:
    bool IsInstalled(const std::string&) override { return true; }
};

class DefaultScreen : public ScreenInfo {
public:
    // The fixed numbers give a screen of 28800 by 16200 twips (1920 × 15, 1080 × 15).
    int WidthPixels() override { return 1920; }
    int HeightPixels() override { return 1080; }
    int TwipsPerPixelX() override { return 15; }
    int TwipsPerPixelY() override { return 15; }
    int ColourDepth() override { return 32; }
};

class HiddenProgress : public Progress {
public:
    void Show(const std::string&) override {}
    void SetPercent(int) override {}
    void Close() override {}
};

// These defaults live for the whole run, so a reference an accessor hands out stays valid.
SilentSound gSound;
SilentUrls gUrls;
SilentLauncher gLauncher;
DefaultSettings gSettings;
AllFonts gFonts;
UsEnglishLocale gLocale;
DefaultScreen gScreen;
HiddenProgress gProgress;

}  // namespace

// Each call gives a new device of its own, none shared between player windows.
std::shared_ptr<MediaDevice> SoundPlayer::NewDevice() { return std::make_shared<NoMediaDevice>(); }

Services& services() {
    // Built on the first call (thread-safely, as a function-local static), with every member null.
    static Services installed;
    return installed;
}

// A reference taken here keeps the object chosen then, even if the pointer changes later.
SoundPlayer& sound() { return services().sound ? *services().sound : gSound; }
UrlOpener& urls() { return services().urls ? *services().urls : gUrls; }
ProgramLauncher& launcher() { return services().launcher ? *services().launcher : gLauncher; }
UserSettings& userSettings() { return services().userSettings ? *services().userSettings : gSettings; }
FontCatalogue& fonts() { return services().fonts ? *services().fonts : gFonts; }
LocaleFormats& locale() { return services().locale ? *services().locale : gLocale; }
ScreenInfo& screen() { return services().screen ? *services().screen : gScreen; }
Progress& progress() { return services().progress ? *services().progress : gProgress; }

}  // namespace platform
