// `cmake --install` into a prefix of its own, and what a Linux desktop makes of the result: the
// viewer's desktop entry, its icon, the template type that opens with it, and the screen saver's
// settings description, checked with the validators and tools Debian has.
#include <gtest/gtest.h>

#include <QFile>
#include <QXmlStreamReader>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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

class Installed : public ::testing::Test {
protected:
    Installed() {
        const auto run = RunTool(ORV_CMAKE_COMMAND, {"--install", ORV_BUILD_DIR, "--prefix", QString::fromStdString(prefix.string())},
                                 QProcessEnvironment::systemEnvironment(), 120000);
        installed = run.ran && run.exitCode == 0;
        installLog = run.output;
    }

    void SetUp() override { ASSERT_TRUE(installed) << installLog; }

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
    fs::path prefix = temp.path() / "prefix";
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
                             "xscreensaver/config/orvane-screensaver.xml"})
        EXPECT_TRUE(fs::is_regular_file(Share() / file)) << file;
    EXPECT_TRUE(fs::is_directory(Share() / "orvane-chronelle" / "Countdowns"));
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
    // The installed program, handed one file.
    const auto exec = Words(keys.at("Exec"));
    ASSERT_EQ(exec.size(), 2u) << keys.at("Exec");
    EXPECT_TRUE(fs::is_regular_file(prefix / "bin" / fs::path(exec[0]).filename())) << exec[0];
    EXPECT_EQ(exec[1], "%f");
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

}  // namespace
