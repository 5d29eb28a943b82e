#pragma once
// The Qt implementations of the platform services and the one call that installs them.
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "platform/Services.h"

namespace platform {

// The installed family of a name, matched exactly, letter case aside, under its installed
// spelling; empty when none is installed.
QString InstalledFamily(const QString& family);

// Installed fonts from QFontDatabase; a family matches exactly, letter case aside.
class QtFontCatalogue : public FontCatalogue {
public:
    bool IsInstalled(const std::string& family) override;
};

// The primary screen: size in pixels, twips per pixel from its logical dots per inch, colour depth.
class QtScreenInfo : public ScreenInfo {
public:
    int WidthPixels() override;
    int HeightPixels() override;
    int TwipsPerPixelX() override;
    int TwipsPerPixelY() override;
    int ColourDepth() override;
};

// Opens web and mail addresses with the desktop; any other scheme is refused.
class QtUrlOpener : public UrlOpener {
public:
    bool Open(const std::string& url) override;
    // http, https and mailto only, letter case aside.
    static bool IsAllowed(const std::string& url);
};

// Starts a program detached, with an argument list (never through a shell).
class QtProgramLauncher : public ProgramLauncher {
public:
    bool Start(const std::string& program, const std::vector<std::string>& args) override;
};

// Per-user settings by application, section and key: one INI file per application in the
// folder "Orvane Chronelle" of the XDG config folder.
class QtUserSettings : public UserSettings {
public:
    std::string Get(const std::string& app, const std::string& section, const std::string& key,
                    const std::string& defaultValue) override;
    void Save(const std::string& app, const std::string& section, const std::string& key,
              const std::string& value) override;
    void Delete(const std::string& app, const std::string& section, const std::string& key) override;
    // The file that holds an application's settings.
    static QString FileOf(const std::string& app);
};

// Installs the Qt services and the Qt message boxes (titled programTitle when a box has no title
// of its own) for the rest of the run. Call once, after the QApplication exists.
void installQtServices(const std::string& programTitle);

}  // namespace platform
