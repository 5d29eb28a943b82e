// `cmake --install` into a prefix of its own, and what a Linux desktop makes of the result: the
// viewer's desktop entry, its icon, the template type that opens with it, and the screen saver's
// settings description, checked with the validators and tools Debian has.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QXmlStreamReader>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DesktopEntry.h"
#include "X11Session.h"
#include "fakes/RunTool.h"
#include "fakes/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using fakes::RunTool;

const std::string kTemplateType = "application/x-orvane-countdown";

// The keys of a desktop entry's [Desktop Entry] group.
std::map<std::string, std::string> EntryKeys(const fs::path& entry) {
    std::map<std::string, std::string> keys;
    std::ifstream in(entry);
    std::string line;
    bool inGroup = false;
    while (std::getline(in, line)) {
        if (line.starts_with("[")) {
            inGroup = line == "[Desktop Entry]";
        } else if (inGroup && !line.starts_with("#")) {
            const auto eq = line.find('=');
            if (eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return keys;
}

// A list value ("a;b;c;") split at its semicolons.
std::vector<std::string> ListValue(const std::string& value) {
    std::vector<std::string> items;
    std::stringstream in(value);
    std::string item;
    while (std::getline(in, item, ';'))
        if (!item.empty()) items.push_back(item);
    return items;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::stringstream in(text);
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

// The installed files' list that `cmake --install` writes into the build folder is the same file
// for every install from it: an install and the copy of its list hold this lock, so installs into
// other prefixes at the same time keep their own lists.
class InstallLock {
public:
    InstallLock() : fd_(::open((fs::path(ORV_BUILD_DIR) / "install-test.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~InstallLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    InstallLock(const InstallLock&) = delete;
    InstallLock& operator=(const InstallLock&) = delete;

private:
    int fd_;
};

class Installed : public ::testing::Test {
protected:
    // Installs into temp/prefixName, staged under temp/stageName (DESTDIR) when that is given.
    explicit Installed(const std::string& prefixName = "prefix", const std::string& stageName = "")
        : prefix(temp.path() / prefixName) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DESTDIR");
        if (!stageName.empty()) env.insert("DESTDIR", QString::fromStdString((temp.path() / stageName).string()));
        InstallLock lock;
        const auto run = RunTool(ORV_CMAKE_COMMAND, {"--install", ORV_BUILD_DIR, "--prefix", QString::fromStdString(prefix.string())},
                                 env, 120000);
        installed = run.ran && run.exitCode == 0;
        installLog = run.output;
        // The list, and beside it the DESTDIR the install had.
        for (const char* file : {"install_manifest.txt", "install_destdir.txt"}) {
            std::error_code ec;
            fs::copy_file(fs::path(ORV_BUILD_DIR) / file, manifest.parent_path() / file, ec);
            if (ec) {
                installed = false;
                installLog += std::string("\nno ") + file + ": " + ec.message();
            }
        }
    }

    void SetUp() override { ASSERT_TRUE(installed) << installLog; }

    // The uninstall script of the build, run on this install's list; or, as the README has it, on
    // the build folder's own list (the last install's from it).
    enum class List { ThisInstall, BuildFolders };
    fakes::ToolRun Uninstall(List list = List::ThisInstall) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DESTDIR");
        QStringList args;
        if (list == List::ThisInstall) args << "-DORV_MANIFEST=" + QString::fromStdString(manifest.string());
        args << "-P" << QString::fromStdString((fs::path(ORV_BUILD_DIR) / "uninstall.cmake").string());
        return RunTool(ORV_CMAKE_COMMAND, args, env);
    }

    // The installed files, as the install listed them.
    std::vector<fs::path> ManifestFiles() const {
        std::vector<fs::path> files;
        std::ifstream in(manifest);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty()) files.emplace_back(line);
        return files;
    }

    fs::path Share() const { return prefix / "share"; }

    // An environment in which the desktop knows only the installed prefix (and the system's own
    // types), with the installed programs on the PATH.
    QProcessEnvironment DesktopEnvironment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        fs::create_directories(temp.path() / "user-data");
        env.insert("XDG_DATA_HOME", QString::fromStdString((temp.path() / "user-data").string()));
        env.insert("XDG_DATA_DIRS", QString::fromStdString(Share().string()) + ":/usr/share");
        env.insert("PATH", QString::fromStdString((prefix / "bin").string()) + ":" + env.value("PATH"));
        return env;
    }

    // The content type the desktop gives a file.
    std::string ContentType(const fs::path& file) const {
        const auto run = RunTool("gio", {"info", "-a", "standard::content-type", QString::fromStdString(file.string())},
                                 DesktopEnvironment());
        const std::string key = "standard::content-type: ";
        const auto at = run.output.find(key);
        if (!run.ran || run.exitCode != 0 || at == std::string::npos) return "(gio: " + run.output + ")";
        const auto end = run.output.find('\n', at);
        return run.output.substr(at + key.size(), end == std::string::npos ? std::string::npos : end - at - key.size());
    }

    fakes::TempFolder temp{"orv-install"};
    fs::path prefix;
    fs::path manifest = temp.path() / "install_manifest.txt";
    bool installed = false;
    std::string installLog;
};

TEST_F(Installed, PutsTheProgramsTheirFilesAndTheDesktopFilesInPlace) {
    for (const char* program : {"bin/orvane-viewer", "bin/orvane-screensaver"}) {
        EXPECT_TRUE(fs::is_regular_file(prefix / program)) << program;
        EXPECT_NE(fs::status(prefix / program).permissions() & fs::perms::owner_exec, fs::perms::none) << program;
    }
    for (const char* file : {"orvane-chronelle/Templates/Demo.QC6", "orvane-chronelle/Templates/Default.QC6",
                             "orvane-chronelle/Alarm.wav", "orvane-chronelle/orvane-chronelle.png",
                             "orvane-chronelle/help/index.html", "applications/orvane-viewer.desktop",
                             "icons/hicolor/64x64/apps/orvane-chronelle.png",
                             "icons/hicolor/scalable/apps/orvane-chronelle.svg", "mime/packages/orvane-chronelle.xml",
                             "xscreensaver/config/orvane-screensaver.xml", "man/man1/orvane-viewer.1",
                             "man/man1/orvane-screensaver.1"})
        EXPECT_TRUE(fs::is_regular_file(Share() / file)) << file;
    // The program folder's Countdowns folder is not installed: nothing uses it (the one a viewer
    // run from the build folder makes there stays behind too).
    EXPECT_FALSE(fs::exists(Share() / "orvane-chronelle" / "Countdowns"));
    // Every file the install put in place is in its list, for the uninstall.
    const auto listed = ManifestFiles();
    for (const auto& e : fs::recursive_directory_iterator(prefix)) {
        if (!e.is_regular_file()) continue;
        // The caches the install refreshes are not its files.
        const fs::path relative = fs::relative(e.path(), Share());
        if (relative.begin() != relative.end() && *relative.begin() == "mime" && relative.parent_path() != "mime/packages")
            continue;
        if (relative == "applications/mimeinfo.cache") continue;
        EXPECT_NE(std::find(listed.begin(), listed.end(), e.path()), listed.end()) << e.path();
    }
}

TEST_F(Installed, EveryDesktopEntryPassesTheValidator) {
    std::vector<fs::path> entries;
    for (const auto& e : fs::recursive_directory_iterator(prefix))
        if (e.path().extension() == ".desktop") entries.push_back(e.path());
    ASSERT_FALSE(entries.empty());
    for (const fs::path& entry : entries) {
        const auto run = RunTool("desktop-file-validate", {QString::fromStdString(entry.string())});
        ASSERT_TRUE(run.ran) << run.output;
        EXPECT_EQ(run.exitCode, 0) << entry << "\n" << run.output;
        EXPECT_EQ(run.output.find("error:"), std::string::npos) << entry << "\n" << run.output;
    }
}

TEST_F(Installed, TheViewersEntryStartsTheInstalledViewerOnAFileWithItsIconAndType) {
    const auto keys = EntryKeys(Share() / "applications" / "orvane-viewer.desktop");
    ASSERT_TRUE(keys.contains("Exec"));
    EXPECT_EQ(keys.at("Type"), "Application");
    EXPECT_EQ(keys.at("Name"), "Orvane Chronelle");
    // The installed program by its full path (whatever PATH holds), handed one file.
    const auto exec = viewertest::ParseExec(keys.at("Exec"));
    ASSERT_EQ(exec.size(), 2u) << keys.at("Exec");
    EXPECT_EQ(exec[0], (prefix / "bin" / "orvane-viewer").string());
    EXPECT_EQ(exec[1], "%f");
    ASSERT_TRUE(keys.contains("TryExec"));
    EXPECT_EQ(keys.at("TryExec"), exec[0]);
    // Its icon is in the hicolor theme, by name.
    ASSERT_TRUE(keys.contains("Icon"));
    const std::string icon = keys.at("Icon");
    EXPECT_TRUE(fs::exists(Share() / "icons/hicolor/64x64/apps" / (icon + ".png")) &&
                fs::exists(Share() / "icons/hicolor/scalable/apps" / (icon + ".svg")))
        << icon;
    ASSERT_TRUE(keys.contains("MimeType"));
    EXPECT_EQ(ListValue(keys.at("MimeType")), std::vector<std::string>{kTemplateType});
    ASSERT_TRUE(keys.contains("Categories"));
    const auto categories = ListValue(keys.at("Categories"));
    EXPECT_TRUE(std::find(categories.begin(), categories.end(), "Utility") != categories.end()) << keys.at("Categories");
}

// Each program has its manual page, which `man` shows without a warning from the formatter, with
// the program's name and its command line.
TEST_F(Installed, EachProgramHasAManualPageThatRendersWithoutAWarning) {
    if (!fakes::HaveTool("groff")) GTEST_SKIP() << "groff is not installed (package groff-base)";
    const struct {
        const char* program;
        std::vector<std::string> shown;
    } pages[] = {{"orvane-viewer", {"orvane-viewer [template.QC6]", "XDG_DATA_HOME"}},
                 {"orvane-screensaver", {"orvane-screensaver /p id", "-window-id, --window-id id", "XSCREENSAVER_WINDOW"}}};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");
    for (const auto& page : pages) {
        SCOPED_TRACE(page.program);
        const fs::path file = Share() / "man" / "man1" / (std::string(page.program) + ".1");
        ASSERT_TRUE(fs::is_regular_file(file));
        const auto checked = RunTool("groff", {"-man", "-Tutf8", "-ww", "-z", QString::fromStdString(file.string())}, env);
        ASSERT_TRUE(checked.ran) << checked.output;
        EXPECT_EQ(checked.exitCode, 0) << checked.output;
        EXPECT_EQ(checked.output, "");
        const auto shown = RunTool("groff", {"-man", "-Tascii", "-P-cbou", QString::fromStdString(file.string())}, env);
        ASSERT_TRUE(shown.ran) << shown.output;
        EXPECT_NE(shown.output.find("NAME\n       " + std::string(page.program) + " "), std::string::npos) << shown.output;
        for (const std::string& text : page.shown) EXPECT_NE(shown.output.find(text), std::string::npos) << text << "\n" << shown.output;
    }
}

// A desktop entry's string value as the desktop reads it (\\, \s, \n, \t, \r).
std::string DesktopString(const std::string& value) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char n = value[++i];
            text += n == 's' ? ' ' : n == 'n' ? '\n' : n == 't' ? '\t' : n == 'r' ? '\r' : n;
        } else {
            text += value[i];
        }
    }
    return text;
}

// Installed under a prefix whose path holds blanks and characters that the desktop's launcher
// reads specially: the menu entry still names the installed viewer, as one argument.
class InstalledUnderAnOddPrefix : public Installed {
protected:
    InstalledUnderAnOddPrefix() : Installed("My Apps & 100% $HOME's \"best\" (`x`)") {}
};

TEST_F(InstalledUnderAnOddPrefix, TheMenuEntryNamesTheInstalledViewerAsOneArgumentAndPassesTheValidator) {
    const fs::path entry = Share() / "applications" / "orvane-viewer.desktop";
    const auto keys = EntryKeys(entry);
    ASSERT_TRUE(keys.contains("Exec"));
    const std::string viewer = (prefix / "bin" / "orvane-viewer").string();
    EXPECT_TRUE(fs::is_regular_file(viewer));
    EXPECT_EQ(viewertest::ParseExec(keys.at("Exec")), (std::vector<std::string>{viewer, "%f"})) << keys.at("Exec");
    ASSERT_TRUE(keys.contains("TryExec"));
    EXPECT_EQ(DesktopString(keys.at("TryExec")), viewer) << keys.at("TryExec");
    const auto run = RunTool("desktop-file-validate", {QString::fromStdString(entry.string())});
    ASSERT_TRUE(run.ran) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("error:"), std::string::npos) << run.output;
}

TEST_F(Installed, TheMimePackageIsValidXmlOfTheSharedMimeInfoSchema) {
    const fs::path package = Share() / "mime/packages/orvane-chronelle.xml";
    const auto wellFormed = RunTool("xmllint", {"--noout", QString::fromStdString(package.string())});
    ASSERT_TRUE(wellFormed.ran) << wellFormed.output;
    EXPECT_EQ(wellFormed.exitCode, 0) << wellFormed.output;
    // Debian ships no schema of the format today; one that a later shared-mime-info brings is used.
    for (const char* folder : {"/usr/share/mime", "/usr/share/shared-mime-info"}) {
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(folder, ec)) {
            const std::string ext = e.path().extension().string();
            if (ext != ".xsd" && ext != ".rng") continue;
            const auto valid = RunTool("xmllint", {"--noout", ext == ".xsd" ? "--schema" : "--relaxng",
                                                   QString::fromStdString(e.path().string()),
                                                   QString::fromStdString(package.string())});
            EXPECT_EQ(valid.exitCode, 0) << e.path() << "\n" << valid.output;
        }
    }
    // The package reads into a MIME database without a complaint.
    const fs::path database = temp.path() / "mime";
    fs::create_directories(database / "packages");
    fs::copy_file(package, database / "packages" / package.filename());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_DIRS", QString::fromStdString(temp.path().string()));
    const auto update = RunTool("update-mime-database", {QString::fromStdString(database.string())}, env);
    ASSERT_TRUE(update.ran) << update.output;
    EXPECT_EQ(update.exitCode, 0) << update.output;
    EXPECT_EQ(update.output, "");
}

TEST_F(Installed, AFileManagerTakesATemplateInAnyLetterCaseForTheTemplateTypeAndOpensItWithTheViewer) {
    const std::string demo = fakes::FileBytes(Share() / "orvane-chronelle/Templates/Demo.QC6");
    const fs::path files = temp.path() / "files";
    fs::create_directories(files);
    for (const char* name : {"a.QC6", "b.qc6", "c.Qc6"}) {
        std::ofstream(files / name, std::ios::binary) << demo;
        EXPECT_EQ(ContentType(files / name), kTemplateType) << name;
    }
    std::ofstream(files / "d.txt") << "a note\n";
    EXPECT_EQ(ContentType(files / "d.txt"), "text/plain");
    std::ofstream(files / "e.QC5", std::ios::binary) << demo;
    EXPECT_NE(ContentType(files / "e.QC5"), kTemplateType);

    const auto handlers = RunTool("gio", {"mime", QString::fromStdString(kTemplateType)}, DesktopEnvironment());
    ASSERT_TRUE(handlers.ran) << handlers.output;
    EXPECT_NE(handlers.output.find("orvane-viewer.desktop"), std::string::npos) << handlers.output;
}

// A template file shows the icon of a document in a file manager, not the program's own icon:
// the type names one of the generic MIME type icons that freedesktop.org's icon naming rules
// give every icon theme.
TEST_F(Installed, TheTemplateTypeShowsAGenericDocumentIcon) {
    std::string generic;
    QFile package(QString::fromStdString((Share() / "mime/packages/orvane-chronelle.xml").string()));
    ASSERT_TRUE(package.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&package);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("generic-icon"))
            generic = xml.attributes().value("name").toString().toStdString();
    const std::vector<std::string> genericIcons{
        "application-x-executable", "audio-x-generic", "font-x-generic", "image-x-generic", "package-x-generic",
        "text-html", "text-x-generic", "text-x-generic-template", "text-x-script", "video-x-generic",
        "x-office-address-book", "x-office-calendar", "x-office-document", "x-office-presentation",
        "x-office-spreadsheet"};
    EXPECT_NE(std::find(genericIcons.begin(), genericIcons.end(), generic), genericIcons.end()) << generic;
    EXPECT_EQ(generic, "x-office-document");

    // The desktop offers that icon for a template file.
    const fs::path file = temp.path() / "Party.QC6";
    std::ofstream(file, std::ios::binary) << fakes::FileBytes(Share() / "orvane-chronelle/Templates/Demo.QC6");
    const auto info = RunTool("gio", {"info", "-a", "standard::icon", QString::fromStdString(file.string())},
                              DesktopEnvironment());
    ASSERT_TRUE(info.ran) << info.output;
    EXPECT_NE(info.output.find(generic), std::string::npos) << info.output;
}

// The uninstall removes what the install put in place and refreshes the desktop's caches, so
// a .QC6 file is no longer taken for a countdown nor offered to a viewer that is gone.
TEST_F(Installed, TheUninstallRemovesEveryInstalledFileAndTheTypeWithIt) {
    const fs::path file = temp.path() / "files" / "Party.QC6";
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << fakes::FileBytes(Share() / "orvane-chronelle/Templates/Demo.QC6");
    ASSERT_EQ(ContentType(file), kTemplateType);
    // What a viewer run by root made in the program folder, and a file of the user's there.
    const fs::path folder = Share() / "orvane-chronelle";
    fs::create_directories(folder / "Countdowns");
    fs::create_directories(folder / "Mine");
    std::ofstream(folder / "Mine" / "Keep.QC6") << "mine";

    const auto run = Uninstall();
    ASSERT_TRUE(run.ran) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const auto listed = ManifestFiles();
    ASSERT_FALSE(listed.empty());
    for (const fs::path& installedFile : listed)
        EXPECT_FALSE(fs::exists(fs::symlink_status(installedFile))) << installedFile;
    for (const char* gone : {"Templates", "help", "Countdowns"}) EXPECT_FALSE(fs::exists(folder / gone)) << gone;
    EXPECT_TRUE(fs::is_regular_file(folder / "Mine" / "Keep.QC6"));

    EXPECT_NE(ContentType(file), kTemplateType);
    const auto handlers = RunTool("gio", {"mime", QString::fromStdString(kTemplateType)}, DesktopEnvironment());
    EXPECT_EQ(handlers.output.find("orvane-viewer"), std::string::npos) << handlers.output;
}

// The build folder's list of installed files is the last install's from it, whatever the prefix.
// After an install into another prefix, whose files are gone since, the README's uninstall finds
// none of the files its list names: it says so and fails, and this install's files stay.
TEST_F(Installed, TheUninstallFailsAndSaysSoWhenNoneOfTheListedFilesIsThere) {
    const fs::path other = temp.path() / "other-prefix";
    // Held until the uninstall has read the build folder's list: no other install replaces it.
    InstallLock lock;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DESTDIR");
    const auto install = RunTool(ORV_CMAKE_COMMAND, {"--install", ORV_BUILD_DIR, "--prefix", QString::fromStdString(other.string())},
                                 env, 120000);
    ASSERT_TRUE(install.ran && install.exitCode == 0) << install.output;
    ASSERT_TRUE(fs::is_regular_file(other / "bin" / "orvane-viewer"));
    fs::remove_all(other);

    const auto run = Uninstall(List::BuildFolders);
    ASSERT_TRUE(run.ran) << run.output;
    EXPECT_NE(run.exitCode, 0) << run.output;
    // CMake wraps a message's lines: the words are looked for with every run of blanks as one.
    const std::string said = QString::fromStdString(run.output).simplified().toStdString();
    EXPECT_NE(said.find("None of the"), std::string::npos) << run.output;
    EXPECT_NE(said.find("files that " + (fs::path(ORV_BUILD_DIR) / "install_manifest.txt").string() + " lists is there"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(said.find("Removing:"), std::string::npos) << run.output;
    for (const fs::path& file : ManifestFiles()) EXPECT_TRUE(fs::exists(file)) << file << " was removed";
}

// A package's install, staged under DESTDIR: the list names the files as they will be installed,
// and the uninstall removes them from the staging folder, never the same names on this machine
// (here stand-ins of another install's files).
class InstalledStaged : public Installed {
protected:
    InstalledStaged() : Installed("prefix", "stage") {}
};

TEST_F(InstalledStaged, TheUninstallRemovesTheStagedFilesNotTheSameNamesOnThisMachine) {
    const auto listed = ManifestFiles();
    ASSERT_FALSE(listed.empty());
    const fs::path stage = temp.path() / "stage";
    for (const fs::path& file : listed) {
        ASSERT_TRUE(fs::is_regular_file(stage / file.relative_path())) << file;
        ASSERT_FALSE(fs::exists(file)) << file;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "another install's file";
    }
    const auto run = Uninstall();
    ASSERT_TRUE(run.ran) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const fs::path& file : listed) {
        EXPECT_FALSE(fs::exists(stage / file.relative_path())) << file;
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
    }
}

// The XScreenSaver settings description, read as its settings dialog reads it.
struct HackDescription {
    std::string name, label, arguments, description;
};

HackDescription ReadHack(const fs::path& file) {
    HackDescription hack;
    QFile f(QString::fromStdString(file.string()));
    if (!f.open(QIODevice::ReadOnly)) return hack;
    QXmlStreamReader xml(&f);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto name = xml.name();
        if (name == QStringLiteral("screensaver")) {
            hack.name = xml.attributes().value("name").toString().toStdString();
            hack.label = xml.attributes().value("_label").toString().toStdString();
        } else if (name == QStringLiteral("command")) {
            hack.arguments = xml.attributes().value("arg").toString().toStdString();
        } else if (name == QStringLiteral("_description")) {
            hack.description = xml.readElementText().trimmed().toStdString();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return hack;
}

TEST_F(Installed, TheScreenSaverDescriptionNamesTheInstalledHackAsTheReadmeRegistersIt) {
    const fs::path file = Share() / "xscreensaver/config/orvane-screensaver.xml";
    const auto wellFormed = RunTool("xmllint", {"--noout", QString::fromStdString(file.string())});
    EXPECT_EQ(wellFormed.exitCode, 0) << wellFormed.output;
    const HackDescription hack = ReadHack(file);
    // The settings dialog finds the description by the program's file name.
    EXPECT_EQ(hack.name, file.stem().string());
    EXPECT_TRUE(fs::is_regular_file(prefix / "bin" / hack.name)) << hack.name;
    EXPECT_EQ(hack.arguments, "-root");
    EXPECT_FALSE(hack.label.empty());
    EXPECT_GT(hack.description.size(), 40u) << hack.description;

    // The README's line for ~/.xscreensaver: "<label>" <program> <arguments> \n\.
    std::ifstream readme(fs::path(ORV_SOURCE_DIR) / "README.md");
    std::string line, registration;
    bool inPrograms = false;
    while (std::getline(readme, line)) {
        if (line.starts_with("programs:")) inPrograms = true;
        else if (inPrograms && registration.empty() && line.find(hack.name) != std::string::npos) registration = line;
    }
    ASSERT_FALSE(registration.empty()) << "no programs: line names " << hack.name;
    const auto open = registration.find('"');
    const auto close = registration.find('"', open + 1);
    ASSERT_NE(close, std::string::npos) << registration;
    EXPECT_EQ(registration.substr(open + 1, close - open - 1), hack.label);
    auto words = Words(registration.substr(close + 1));
    ASSERT_GE(words.size(), 2u) << registration;
    EXPECT_EQ(words.back(), "\\n\\") << registration;
    words.pop_back();
    EXPECT_EQ(fs::path(words.front()).filename().string(), hack.name);
    words.erase(words.begin());
    EXPECT_EQ(words, Words(hack.arguments)) << registration;
}

// The README's screen saver section links the settings description where XScreenSaver looks; the
// uninstall's list does not hold that link, so the README's uninstall section removes that very
// link.
TEST(Readme, TheUninstallSectionRemovesTheLinkTheScreenSaverSectionMakes) {
    std::ifstream readme(fs::path(ORV_SOURCE_DIR) / "README.md");
    std::string line, section, link, removed;
    while (std::getline(readme, line)) {
        if (line.starts_with("#")) section = line;
        const auto words = Words(line);
        // sudo ln -sf TARGET FOLDER/
        if (words.size() == 5 && words[1] == "ln" && words[2] == "-sf")
            link = (fs::path(words[4]) / fs::path(words[3]).filename()).lexically_normal().string();
        // sudo rm LINK, in the uninstall section
        if (section == "### Uninstall" && words.size() == 3 && words[1] == "rm") removed = words[2];
    }
    ASSERT_FALSE(link.empty()) << "the README makes no link";
    EXPECT_EQ(removed, link);
}

// An install whose programs run on an Xvfb server of the test's own.
class InstalledOnADisplay : public Installed {
protected:
    void SetUp() override {
        Installed::SetUp();
        for (const char* tool : {"Xvfb", "xdotool"})
            if (!x11test::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
        x = std::make_unique<x11test::XServer>();
        if (!x->Running()) GTEST_SKIP() << "no Xvfb display could be started";
    }

    // The id of a visible window of the process whose name matches `pattern`, once there is one;
    // empty when the program ended first.
    std::string WaitForWindow(QProcess& program, const QString& pattern) {
        std::string id;
        x11test::WaitFor([&] {
            const auto found = x->Tool("xdotool", {"search", "--all", "--onlyvisible", "--pid",
                                                   QString::number(program.processId()), "--name", pattern});
            if (found && !found->empty()) id = found->substr(0, found->find('\n'));
            return !id.empty() || (program.state() == QProcess::NotRunning || program.waitForFinished(0));
        });
        return id;
    }

    std::unique_ptr<x11test::XServer> x;
};

// Every file and folder under `folder`, by its path inside it, with what a file holds.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_symlink()) {
            contents[name] = "link to " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            contents[name] = "folder";
        } else {
            // The size and a hash of the bytes stand for the bytes (the programs are tens of MB).
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), {}};
            contents[name] = std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
        }
    }
    return contents;
}

// The install belongs to the package: the programs only read it. The viewer (a new user's first
// start on the default template, moved so that its end saves it) and then the screen saver on the
// same countdown ran from it, and the install holds the same files and folders, with the same
// bytes, as before.
TEST_F(InstalledOnADisplay, TheProgramFolderIsUnchangedAfterTheViewerAndTheScreenSaverRan) {
    const auto before = Contents(prefix);
    ASSERT_TRUE(before.count("share/orvane-chronelle/Templates/Default.QC6")) << "no program folder";
    const fs::path home = temp.path() / "home";
    {
        x11test::Viewer viewer(*x, home, {}, (prefix / "bin" / "orvane-viewer").string());
        const std::string window = viewer.WaitForWindow("");
        ASSERT_FALSE(window.empty()) << "the viewer shows no countdown";
        ASSERT_TRUE(x11test::MoveRight(*x, window, 3));
        ASSERT_TRUE(viewer.Terminate());
    }
    {
        QProcess saver;
        saver.setProcessEnvironment(x11test::HomeEnvironment(*x, home));
        saver.setProcessChannelMode(QProcess::ForwardedChannels);
        saver.start(QString::fromStdString((prefix / "bin" / "orvane-screensaver").string()), {"/s"});
        ASSERT_TRUE(saver.waitForStarted(10000));
        EXPECT_FALSE(WaitForWindow(saver, ".").empty()) << "the screen saver shows nothing";
        saver.terminate();
        EXPECT_TRUE(saver.waitForFinished(60000));
    }
    const fs::path data = home / "data" / "Orvane Chronelle";
    EXPECT_TRUE(fs::is_regular_file(data / "Countdowns" / "Default.QC6")) << "the viewer worked elsewhere";
    const auto after = Contents(prefix);
    for (const auto& [name, bytes] : after)
        EXPECT_TRUE(before.count(name) && before.at(name) == bytes) << name << " was made or changed";
    for (const auto& [name, bytes] : before) EXPECT_TRUE(after.count(name)) << name << " was removed";
}

// A distribution keeps the screen saver with the other screen savers (Debian: libexec/xscreensaver),
// away from bin/ and ../share: the program finds its folder through the XDG data folders, and a
// new user's first start shows the demo note and then the demo countdown full screen.
class InstalledScreenSaverElsewhere : public InstalledOnADisplay {};

TEST_F(InstalledScreenSaverElsewhere, FindsItsFolderThroughTheXdgDataFoldersAndShowsTheDemo) {
    const fs::path saver = prefix / "libexec" / "xscreensaver" / "orvane-screensaver";
    fs::create_directories(saver.parent_path());
    fs::rename(prefix / "bin" / "orvane-screensaver", saver);

    QProcess program;
    QProcessEnvironment env = x11test::HomeEnvironment(*x, temp.path() / "home");
    env.insert("XDG_DATA_DIRS", QString::fromStdString(Share().string()) + ":/usr/share");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QString::fromStdString(saver.string()), {"/s"});
    ASSERT_TRUE(program.waitForStarted(10000));

    const std::string note = WaitForWindow(program, ".");
    ASSERT_FALSE(note.empty()) << "no window at all";
    ASSERT_TRUE(x11test::Focus(*x, note));
    ASSERT_TRUE(x->Tool("xdotool", {"key", "Return"}));
    const std::string demo = WaitForWindow(program, "^Orvane Chronelle \\[Demo\\]$");
    EXPECT_FALSE(demo.empty()) << "no demo countdown after the first box";
    if (!demo.empty()) {
        const auto g = x11test::WindowGeometry(*x, demo);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->width, 1024);
    }

    program.terminate();
    EXPECT_TRUE(program.waitForFinished(60000));
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished();
    }
}

// A distribution builds just the programs: with BUILD_TESTING off the build asks for neither
// GoogleTest nor Qt Test (both hidden from it here), and what it runs to build the programs and
// their files compiles and links no test. (The commands are only listed: the programs themselves
// are the ones this build makes.)
TEST(BuildWithoutTests, NeedsNeitherGoogleTestNorQtTestAndBuildsJustTheProgramsAndTheirFiles) {
    fakes::TempFolder temp{"orv-no-tests"};
    const fs::path build = temp.path() / "build";
    const auto configure = RunTool(ORV_CMAKE_COMMAND,
                                   {"-S", ORV_SOURCE_DIR, "-B", QString::fromStdString(build.string()), "-G",
                                    ORV_CMAKE_GENERATOR, "-DCMAKE_CXX_COMPILER=" ORV_CXX_COMPILER, "-DBUILD_TESTING=OFF",
                                    "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON", "-DCMAKE_DISABLE_FIND_PACKAGE_Qt6Test=ON"},
                                   QProcessEnvironment::systemEnvironment(), 300000);
    ASSERT_TRUE(configure.ran) << configure.output;
    ASSERT_EQ(configure.exitCode, 0) << configure.output;
    EXPECT_FALSE(fs::exists(build / "tests")) << "the tests are configured";

    // What building the programs' target runs, as the build tool lists it.
    if (std::string(ORV_CMAKE_GENERATOR) != "Ninja") GTEST_SKIP() << "the build plan is read from Ninja";
    const auto plan = RunTool(ORV_MAKE_PROGRAM, {"-C", QString::fromStdString(build.string()), "-t", "commands", "programs"});
    ASSERT_TRUE(plan.ran) << plan.output;
    ASSERT_EQ(plan.exitCode, 0) << plan.output;
    for (const char* step : {" -o orvane-viewer ", " -o orvane-screensaver ", "/make_templates "})
        EXPECT_NE(plan.output.find(step), std::string::npos) << step << "\n" << plan.output.substr(0, 2000);
    for (const char* test : {"gtest", "Qt6Test", "QtTest", "/tests/"}) {
        const auto at = plan.output.find(test);
        EXPECT_EQ(at, std::string::npos) << test << " in ..." << plan.output.substr(at < 300 ? 0 : at - 300, 600);
    }
}


// A distribution's package build (Debian's debhelper with its cmake build system) configures,
// builds, runs the test step and installs, whatever the build holds: with the tests off, the test
// step (`ninja test`, or `ctest` in the build folder) runs and passes with nothing to run. The
// configure is that of the README's packaging recipe; the test step needs no build before it.
TEST(BuildWithoutTests, TheTestStepRunsAndPassesWithNothingToRun) {
    fakes::TempFolder temp{"orv-no-tests"};
    const QString build = QString::fromStdString((temp.path() / "build").string());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("CTEST_NO_TESTS_ACTION");
    const auto configure = RunTool(ORV_CMAKE_COMMAND,
                                   {"-S", ORV_SOURCE_DIR, "-B", build, "-G", ORV_CMAKE_GENERATOR,
                                    "-DCMAKE_CXX_COMPILER=" ORV_CXX_COMPILER, "-DCMAKE_BUILD_TYPE=None",
                                    "-DCMAKE_INSTALL_PREFIX=/usr", "-DBUILD_TESTING=OFF"},
                                   env, 300000);
    ASSERT_TRUE(configure.ran) << configure.output;
    ASSERT_EQ(configure.exitCode, 0) << configure.output;

    // The build tool's test target, as debhelper runs it.
    const auto target = RunTool(ORV_CMAKE_COMMAND, {"--build", build, "--target", "test"}, env, 120000);
    ASSERT_TRUE(target.ran) << target.output;
    EXPECT_EQ(target.exitCode, 0) << target.output;
    const auto ctest = RunTool(ORV_CTEST_COMMAND, {"--test-dir", build}, env, 120000);
    ASSERT_TRUE(ctest.ran) << ctest.output;
    EXPECT_EQ(ctest.exitCode, 0) << ctest.output;
    // Nothing ran: a run that asks for tests finds none (as the suite's own runs ask).
    const auto strict = RunTool(ORV_CTEST_COMMAND, {"--test-dir", build, "--no-tests=error"}, env, 120000);
    ASSERT_TRUE(strict.ran) << strict.output;
    EXPECT_NE(strict.exitCode, 0) << strict.output;
}


// A distribution builds with its own compiler flags, among them -Werror=date-time, which refuses
// the compiler's clock (__DATE__, __TIME__) in a build that must give the same bytes whenever it
// runs: the About box, which gives the build's date, builds with them and the sources' date
// (SOURCE_DATE_EPOCH). Only its source is compiled, with the command the build has for it.
TEST(BuildWithDistributionFlags, TheAboutBoxBuildsWithTheCompilersClockRefused) {
    fakes::TempFolder temp{"orv-dist-flags"};
    const fs::path build = temp.path() / "build";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SOURCE_DATE_EPOCH", "1700000000");
    env.insert("CXXFLAGS", "-g -O2 -ffile-prefix-map=" ORV_SOURCE_DIR "=. -fstack-protector-strong -Wformat "
                           "-Werror=format-security -Wdate-time -Werror=date-time -D_FORTIFY_SOURCE=2");
    const auto configure = RunTool(ORV_CMAKE_COMMAND,
                                   {"-S", ORV_SOURCE_DIR, "-B", QString::fromStdString(build.string()), "-G",
                                    ORV_CMAKE_GENERATOR, "-DCMAKE_CXX_COMPILER=" ORV_CXX_COMPILER,
                                    "-DCMAKE_BUILD_TYPE=None", "-DBUILD_TESTING=OFF", "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"},
                                   env, 300000);
    ASSERT_TRUE(configure.ran) << configure.output;
    ASSERT_EQ(configure.exitCode, 0) << configure.output;

    QFile commands(QString::fromStdString((build / "compile_commands.json").string()));
    ASSERT_TRUE(commands.open(QIODevice::ReadOnly));
    QString command;
    for (const auto entry : QJsonDocument::fromJson(commands.readAll()).array())
        if (entry.toObject().value("file").toString().endsWith("/src/viewer/frmAbout.cpp"))
            command = entry.toObject().value("command").toString();
    ASSERT_FALSE(command.isEmpty()) << "the build compiles no About box";
    ASSERT_TRUE(command.contains("-Werror=date-time")) << command.toStdString();
    const auto compile = RunTool("sh", {"-c", "cd \"$0\" && mkdir -p src/viewer/CMakeFiles/viewer.dir && " + command,
                                        QString::fromStdString(build.string())},
                                 env, 300000);
    ASSERT_TRUE(compile.ran) << compile.output;
    EXPECT_EQ(compile.exitCode, 0) << compile.output;
    EXPECT_EQ(compile.output, "");
}

}  // namespace
