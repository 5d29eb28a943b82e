/*
 * Each fake answers from public fields a test sets beforehand and appends what it was asked to
 * public vectors the test reads afterwards. FakeServices owns one of each and points the shared
 * platform::services() table at them, so the fakes must outlive any code that kept those pointers.
 * FakeSound hands out one FakeMediaDevice through a shared pointer, so every caller of NewDevice
 * drives the same device and its command log.
 */
#pragma once
// Recording fakes of the platform services. A FakeServices installs all of them for its
// lifetime and restores the silent defaults afterwards.
#include <cctype>
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/Services.h"

namespace fakes {

// A media device that plays nothing: it records its commands and reports the length, position
// and mode a test sets.
class FakeMediaDevice : public platform::MediaDevice {
public:
    // Every call is logged, even a failing one; with openError set the device stays as it was and
    // that error is returned, while a success rewinds to position 0 and Stopped.
    long Open(const std::string& deviceType, const std::string& path) override {
        commands.push_back("Open " + deviceType + " " + path);
        if (openError != platform::mediaerr::None) return openError;
        open = true;
        position = 0;
        mode = platform::MediaMode::Stopped;
        return platform::mediaerr::None;
    }
    long Close() override {
        commands.push_back("Close");
        open = false;
        mode = platform::MediaMode::NotOpen;
        return platform::mediaerr::None;
    }
    // Each of these logs its word but changes mode only while open; on a closed device it returns
    // DeviceNotOpen and leaves mode untouched.
    long Play() override { return Command("Play", platform::MediaMode::Playing); }
    long Pause() override { return Command("Pause", platform::MediaMode::Paused); }
    long Stop() override { return Command("Stop", platform::MediaMode::Stopped); }
    long Seek(std::int64_t milliseconds) override {
        commands.push_back("Seek " + std::to_string(milliseconds));
        if (!open) return platform::mediaerr::DeviceNotOpen;
        // With length 90500, Seek(100000) leaves position 90500 and Seek(-5) leaves 0.
        position = std::clamp<std::int64_t>(milliseconds, 0, length);
        return platform::mediaerr::None;
    }
    // A closed device reports 0 for both, whatever the fields hold.
    std::int64_t Length() const override { return open ? length : 0; }
    std::int64_t Position() const override { return open ? position : 0; }
    platform::MediaMode Mode() const override { return mode; }

    // The commands since the last call, and forgets them.
    std::vector<std::string> Take() { return std::exchange(commands, {}); }

    std::int64_t length = 90500;
    std::int64_t position = 0;
    platform::MediaMode mode = platform::MediaMode::NotOpen;
    long openError = platform::mediaerr::None;
    bool open = false;
    std::vector<std::string> commands;

private:
    long Command(const std::string& word, platform::MediaMode next) {
        commands.push_back(word);
        if (!open) return platform::mediaerr::DeviceNotOpen;
        mode = next;
        return platform::mediaerr::None;
    }
};

class FakeSound : public platform::SoundPlayer {
public:
    // Answers at once as succeed says; a sound it begins keeps its outcome in `outcomes` until the
    // test tells it (Tell), as the real player tells one once it has tried the file.
    bool Play(const std::string& alias, const std::string& path, Outcome outcome) override {
        played.emplace_back(alias, path);
        // A failed Play keeps no outcome, so no Tell ever reaches it; outcomes act as a stack, so
        // two begun sounds are told newest first.
        if (succeed) outcomes.push_back(std::move(outcome));
        return succeed;
    }
    // Tells the last begun sound's outcome ("" = it plays) to whoever asked for it.
    void Tell(const std::string& failure) {
        // With nothing pending Tell does nothing; an empty Outcome is popped but not called.
        if (outcomes.empty()) return;
        Outcome outcome = std::move(outcomes.back());
        outcomes.pop_back();
        if (outcome) outcome(failure);
    }
    void Close(const std::string& alias) override { closed.push_back(alias); }
    void CloseAll() override { closed.push_back("all"); }
    std::string LastError() const override { return succeed ? "" : error; }
    // Every window gets the one fake device, so a test sees what the window did with it.
    std::shared_ptr<platform::MediaDevice> NewDevice() override { return device; }

    bool succeed = true;
    std::string error = "The specified device is not open or is not recognized by MCI.";
    std::vector<std::pair<std::string, std::string>> played;
    std::vector<std::string> closed;
    std::vector<Outcome> outcomes;
    std::shared_ptr<FakeMediaDevice> device = std::make_shared<FakeMediaDevice>();
};

class FakeUrls : public platform::UrlOpener {
public:
    bool Open(const std::string& url) override {
        opened.push_back(url);
        // Every URL is reported opened; there is no switch for failure.
        return true;
    }
    std::vector<std::string> opened;
};

class FakeLauncher : public platform::ProgramLauncher {
public:
    bool Start(const std::string& program, const std::vector<std::string>& args) override {
        // Recorded even when succeed is false, so a test sees what was tried.
        started.emplace_back(program, args);
        return succeed;
    }
    bool succeed = true;
    std::vector<std::pair<std::string, std::vector<std::string>>> started;
};

class FakeUserSettings : public platform::UserSettings {
public:
    using Key = std::tuple<std::string, std::string, std::string>;
    std::string Get(const std::string& app, const std::string& section, const std::string& key,
                    const std::string& defaultValue) override {
        // The std::map compares the three strings exactly, so keys differing only in case are
        // distinct.
        auto it = values.find({app, section, key});
        return it == values.end() ? defaultValue : it->second;
    }
    void Save(const std::string& app, const std::string& section, const std::string& key,
              const std::string& value) override {
        values[{app, section, key}] = value;
    }
    void Delete(const std::string& app, const std::string& section, const std::string& key) override {
        values.erase({app, section, key});
        // A key that was never saved is still recorded as deleted.
        deleted.push_back({app, section, key});
    }
    std::map<Key, std::string> values;
    std::vector<Key> deleted;
};

class FakeFonts : public platform::FontCatalogue {
public:
    bool IsInstalled(const std::string& family) override {
        for (const auto& f : installed) {
            // Lengths must match and then each byte is compared through tolower: "arial" matches
            // "Arial", "Arial " does not; the unsigned char cast keeps bytes above 127 from
            // reaching tolower as negative values.
            if (f.size() == family.size()) {
                bool same = true;
                for (std::size_t i = 0; i < f.size() && same; ++i)
                    same = std::tolower(static_cast<unsigned char>(f[i])) ==
                           std::tolower(static_cast<unsigned char>(family[i]));
                if (same) return true;
            }
        }
        return false;
    }
    std::set<std::string> installed{"Arial", "Arial Narrow", "Tahoma", "Times New Roman", "Verdana"};
};

class FakeScreen : public platform::ScreenInfo {
public:
    int WidthPixels() override { return width; }
    int HeightPixels() override { return height; }
    // With the default 1024 by 768 screen this gives 15360 by 11520 twips.
    int TwipsPerPixelX() override { return 15; }
    int TwipsPerPixelY() override { return 15; }
    int ColourDepth() override { return depth; }
    int width = 1024, height = 768, depth = 32;
};

class FakeProgress : public platform::Progress {
public:
    void Show(const std::string& caption) override { captions.push_back(caption); shown = true; }
    void SetPercent(int percent) override { percents.push_back(percent); }
    // Close keeps captions and percents, so a test sees every round of Show and Close; closes
    // counts them.
    void Close() override { shown = false; ++closes; }
    std::vector<std::string> captions;
    std::vector<int> percents;
    bool shown = false;
    int closes = 0;
};

struct FakeServices {
    FakeServices() {
        auto& s = platform::services();
        // Copied before any slot is replaced, so the destructor restores the whole earlier table,
        // including any slot a test changed directly meanwhile.
        saved = s;
        s.sound = &sound;
        s.urls = &urls;
        s.launcher = &launcher;
        s.userSettings = &userSettings;
        s.fonts = &fonts;
        s.screen = &screen;
        s.progress = &progress;
        // the locale stays the built-in US English one
    }
    ~FakeServices() { platform::services() = saved; }
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;

    FakeSound sound;
    FakeUrls urls;
    FakeLauncher launcher;
    FakeUserSettings userSettings;
    FakeFonts fonts;
    FakeScreen screen;
    FakeProgress progress;
    platform::Services saved;
};

}  // namespace fakes
