#pragma once
// Test helpers for the countdown record: build a scrambled record file from a table of plain
// lines, read a written record back as plain lines, and a test base with its own temporary
// folders, a fake clock, fake services and a recording notifier.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fakes/FakeClock.h"
#include "fakes/FakeServices.h"
#include "fakes/ProgramFolders.h"
#include "support/WorkingFolder.h"
#include "fakes/RecordingNotifier.h"
#include "fakes/TestSupport.h"
#include "model/clsCountdown.h"
#include "platform/Text.h"
#include "support/Globals.h"
#include "support/modDecryption.h"

namespace recordfixture {

namespace fs = std::filesystem;

// "<tag>value</tag>"
inline std::string El(const std::string& tag, const std::string& value) {
    return "<" + tag + ">" + value + "</" + tag + ">";
}

// A whole record: the root line, the record line, the element lines, the two closing lines.
inline std::vector<std::string> Record(const std::vector<std::string>& elements) {
    std::vector<std::string> lines{"<OrvaneChronelle>", "<Countdown>"};
    lines.insert(lines.end(), elements.begin(), elements.end());
    lines.push_back("</Countdown>");
    lines.push_back("</OrvaneChronelle>");
    return lines;
}

// Writes the plain lines scrambled one by one, each ended by CR LF.
inline void WriteScrambled(const fs::path& path, const std::vector<std::string>& plainLines) {
    std::vector<std::string> lines;
    for (const std::string& plain : plainLines) lines.push_back(orv::modDecryption::EncryptString(plain));
    platform::WriteTextLinesAtomic(path, lines, false);
}

// The lines of a record file, unscrambled.
inline std::vector<std::string> ReadPlain(const fs::path& path) {
    std::vector<std::string> plain;
    for (const std::string& line : platform::ReadTextLines(path)) plain.push_back(orv::modDecryption::DecryptString(line));
    return plain;
}

// The events a countdown raises, by name, in order.
class EventLog {
public:
    explicit EventLog(orv::clsCountdown& c) {
        c.events.forEachEvent([this](std::string_view name, platform::Event<>& e) {
            e.connect([this, n = std::string(name)] { names.push_back(n); });
        });
    }
    std::vector<std::string> names;
};

class RecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "Temp");
        folders.emplace(dir, dir / "app");
        countdown = std::make_unique<orv::clsCountdown>();
        countdown->setCountdownFileName("Test.QCD");
    }

    void TearDown() override {
        countdown.reset();
        folders.reset();
    }

    fs::path RecordPath() const { return dir / "Temp" / countdown->CountdownFileName(); }

    // Writes a record file for the countdown from plain lines.
    // A record as an earlier run of the program left it in the working folder (listed as its own).
    void WriteRecord(const std::vector<std::string>& plainLines) {
        orv::WriteAsMade(RecordPath().string(), [&] { WriteScrambled(RecordPath(), plainLines); });
    }

    fakes::FakeClock clock{platform::Date::FromParts(2024, 5, 6, 9, 15, 42)};
    fakes::FakeServices services;
    fakes::RecordingNotifier notifier;
    fakes::TempFolder temp{"orv-record"};
    fs::path dir = temp.path();
    std::unique_ptr<orv::clsCountdown> countdown;

private:
    std::optional<fakes::ProgramFolders> folders;
};

}  // namespace recordfixture
