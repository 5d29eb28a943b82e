/*
 * Implements the platform services on Qt: font lookup in the font database, primary-screen metrics
 * with fixed values when no screen exists, opening of web and mail addresses only, detached
 * program starts, and per-application INI settings. installQtServices builds one static object of
 * each kind and hands their addresses to the shared services table, setNotifier and setWaiter, so
 * they last for the rest of the run. Each settings call opens its file anew.
 */
#include "platform/qt/QtServices.h"

#include <QDesktopServices>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>
#include <cmath>

#include "platform/qt/QtLocaleFormats.h"
#include "platform/qt/QtNotifier.h"
#include "platform/qt/QtSoundPlayer.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtWaiter.h"
#include "platform/qt/Twips.h"

namespace platform {

// Walks every installed family and returns the database's own spelling of the first match, so
// "arial" can come back as "Arial"; an empty name never matches.
QString InstalledFamily(const QString& family) {
    if (family.isEmpty()) return {};
    const QStringList families = QFontDatabase::families();
    for (const QString& f : families)
        if (f.compare(family, Qt::CaseInsensitive) == 0) return f;
    return {};
}

bool QtFontCatalogue::IsInstalled(const std::string& family) { return !InstalledFamily(ToQ(family)).isEmpty(); }

namespace {
QScreen* Screen() { return QGuiApplication::primaryScreen(); }

// One pixel in twips, rounded to a whole number: with 1440 twips to the inch, 96 dots per inch
// gives 15.
int TwipsPerPixel(double dpi) { return static_cast<int>(std::lround(twips::FromPixels(1.0, dpi))); }
}  // namespace

// With no primary screen these methods answer 1920 by 1080 pixels, 15 twips per pixel and 32 bits
// of colour.
int QtScreenInfo::WidthPixels() { return Screen() ? Screen()->geometry().width() : 1920; }
int QtScreenInfo::HeightPixels() { return Screen() ? Screen()->geometry().height() : 1080; }
int QtScreenInfo::TwipsPerPixelX() { return Screen() ? TwipsPerPixel(Screen()->logicalDotsPerInchX()) : 15; }
int QtScreenInfo::TwipsPerPixelY() { return Screen() ? TwipsPerPixel(Screen()->logicalDotsPerInchY()) : 15; }
int QtScreenInfo::ColourDepth() { return Screen() ? Screen()->depth() : 32; }

bool QtUrlOpener::IsAllowed(const std::string& url) {
    const QUrl u(ToQ(url), QUrl::TolerantMode);
    if (!u.isValid()) return false;
    const QString scheme = u.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

bool QtUrlOpener::Open(const std::string& url) {
    if (!IsAllowed(url)) return false;
    // Parsed again the same tolerant way, so the address opened is the one that was checked.
    return QDesktopServices::openUrl(QUrl(ToQ(url), QUrl::TolerantMode));
}

bool QtProgramLauncher::Start(const std::string& program, const std::vector<std::string>& args) {
    if (program.empty()) return false;
    QStringList list;
    for (const auto& a : args) list << ToQ(a);
    // The arguments go to the program as a list, so spaces or quotes in them are not split or
    // interpreted.
    return QProcess::startDetached(ToQ(program), list);
}

namespace {
// A section or key name is one level of the INI file, whatever characters it holds.
QString KeyOf(const std::string& section, const std::string& key) {
    // QSettings reads a slash or backslash as a group separator, so each is made an underscore:
    // section "a/b", key "c" gives "a_b/c".
    auto level = [](const std::string& s) {
        QString q = ToQ(s);
        q.replace(u'/', u'_').replace(u'\\', u'_');
        return q;
    };
    return level(section) + u'/' + level(key);
}
}  // namespace

QString QtUserSettings::FileOf(const std::string& app) {
    QString name = ToQ(app);
    name.replace(u'/', u'_').replace(u'\\', u'_');
    // An empty, "." or ".." name would leave the folder or give an unnamed file, so it becomes
    // "_".
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) name = QStringLiteral("_");
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(QStringLiteral("Orvane Chronelle/") + name + QStringLiteral(".ini"));
}

std::string QtUserSettings::Get(const std::string& app, const std::string& section, const std::string& key,
                                const std::string& defaultValue) {
    QSettings s(FileOf(app), QSettings::IniFormat);
    const QVariant v = s.value(KeyOf(section, key));
    // Only an absent key gives the default; a stored empty value comes back empty.
    return v.isValid() ? FromQ(v.toString()) : defaultValue;
}

void QtUserSettings::Save(const std::string& app, const std::string& section, const std::string& key,
                          const std::string& value) {
    QSettings s(FileOf(app), QSettings::IniFormat);
    s.setValue(KeyOf(section, key), ToQ(value));
    s.sync();
}

void QtUserSettings::Delete(const std::string& app, const std::string& section, const std::string& key) {
    QSettings s(FileOf(app), QSettings::IniFormat);
    s.remove(KeyOf(section, key));
    s.sync();
}

void installQtServices(const std::string& programTitle) {
    // One set for the whole run; a second call only changes the boxes' title.
    static QtNotifier notifier(programTitle);
    static QtLocaleFormats locale;
    static QtFontCatalogue fonts;
    static QtScreenInfo screen;
    static QtUrlOpener urls;
    static QtProgramLauncher launcher;
    static QtUserSettings userSettings;
    static QtSoundPlayer sound;
    static QtWaiter waiter;
    notifier.setDefaultTitle(programTitle);
    setNotifier(&notifier);
    Services& s = services();
    s.locale = &locale;
    s.fonts = &fonts;
    s.screen = &screen;
    s.urls = &urls;
    s.launcher = &launcher;
    s.userSettings = &userSettings;
    s.sound = &sound;
    setWaiter(&waiter);
}

}  // namespace platform
