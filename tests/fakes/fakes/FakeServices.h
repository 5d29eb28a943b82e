#pragma once
// Recording fakes of the platform services. A FakeServices installs all of them for its
// lifetime and restores the silent defaults afterwards.
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/Services.h"

namespace fakes {

class FakeSound : public platform::SoundPlayer {
public:
    bool Play(const std::string& alias, const std::string& path) override {
        played.emplace_back(alias, path);
        return succeed;
    }
    void Close(const std::string& alias) override { closed.push_back(alias); }
    void CloseAll() override { closed.push_back("all"); }
    std::string LastError() const override { return succeed ? "" : error; }

    bool succeed = true;
    std::string error = "The specified device is not open or is not recognized by MCI.";
    std::vector<std::pair<std::string, std::string>> played;
    std::vector<std::string> closed;
};

class FakeUrls : public platform::UrlOpener {
public:
    bool Open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

class FakeLauncher : public platform::ProgramLauncher {
public:
    bool Start(const std::string& program, const std::vector<std::string>& args) override {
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
        auto it = values.find({app, section, key});
        return it == values.end() ? defaultValue : it->second;
    }
    void Save(const std::string& app, const std::string& section, const std::string& key,
              const std::string& value) override {
        values[{app, section, key}] = value;
    }
    void Delete(const std::string& app, const std::string& section, const std::string& key) override {
        values.erase({app, section, key});
        deleted.push_back({app, section, key});
    }
    std::map<Key, std::string> values;
    std::vector<Key> deleted;
};

class FakeFonts : public platform::FontCatalogue {
public:
    bool IsInstalled(const std::string& family) override {
        for (const auto& f : installed) {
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
    int TwipsPerPixelX() override { return 15; }
    int TwipsPerPixelY() override { return 15; }
    int ColourDepth() override { return depth; }
    int width = 1024, height = 768, depth = 32;
};

class FakeProgress : public platform::Progress {
public:
    void Show(const std::string& caption) override { captions.push_back(caption); shown = true; }
    void SetPercent(int percent) override { percents.push_back(percent); }
    void Close() override { shown = false; ++closes; }
    std::vector<std::string> captions;
    std::vector<int> percents;
    bool shown = false;
    int closes = 0;
};

struct FakeServices {
    FakeServices() {
        auto& s = platform::services();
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
