#pragma once
// A working folder per test for the template file tests: gsAppDataPath points at <root>/data, whose
// Temp folder is where members are unpacked, and templates go to <root>/templates. Crafted template
// files are built here byte by byte, independently of the writer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "fakes/FakeServices.h"
#include "fakes/RecordingNotifier.h"
#include "platform/SafeWrite.h"
#include "stores/ModJoinsSkins.h"
#include "support/Globals.h"
#include "support/WorkingFolder.h"
#include "support/clsRandom.h"

namespace templatetest {

namespace fs = std::filesystem;

inline void Put(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A file that an earlier run of the program left in the working folder: listed as the
// program's own (support/WorkingFolder.h), so an unpack may write over it and an emptying takes it.
inline void Left(const fs::path& path, const std::string& bytes) {
    orv::WriteAsMade(path.string(), [&] { Put(path, bytes); });
}

inline std::string Get(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Bytes of every kind, the same for the same seed.
inline std::string Noise(std::size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(size, '\0');
    for (auto& c : s) c = static_cast<char>(gen() & 0xFF);
    return s;
}

// Every file of a folder (and its subfolders) with its bytes.
inline std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    if (!fs::exists(folder, ec)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (name == orv::kMadeList) continue;  // the working folder's own list
        files[name] = entry.is_regular_file() ? Get(entry.path()) : std::string("<folder>");
    }
    return files;
}

// A header field: the text left-aligned and blank-filled to the width (cut when longer).
inline std::string Field(const std::string& text, std::size_t width) {
    std::string f = text.substr(0, width);
    f.resize(width, ' ');
    return f;
}

// The twelve header fields as written, in their order and widths.
inline std::string Header(const std::array<std::string, 12>& fields) {
    static constexpr std::array<std::size_t, 12> widths = {1, 9, 9, 3, 9, 9, 9, 9, 9, 9, 9, 9};
    std::string h;
    for (std::size_t i = 0; i < 12; ++i) h += Field(fields[i], widths[i]);
    return h;
}

// The parts of a template file, from which a crafted file is made; counts follow the parts
// unless a field is overridden.
struct Crafted {
    std::string title = "Party";
    std::string recordName = "Party.QCD";
    std::string record = "RECORD-BYTES";
    std::string imageName = "beach.jpg";
    std::string image = "PICTURE";
    std::string alarmName = "bell.wav";
    std::string alarm = "SOUND";
    std::string logoName = "logo.gif";
    std::string logo = "LOGO!";
    std::array<std::string, 12> fields{};  // a non-empty entry replaces the worked-out field
    std::size_t cutTo = std::string::npos; // cut the file to this many bytes

    std::string Bytes() const {
        const auto n = [](const std::string& s) { return std::to_string(s.size()); };
        std::array<std::string, 12> f = {"0",          "0",         "",          n(title),
                                         n(record),    n(recordName), n(image), n(imageName),
                                         n(alarm),     n(alarmName),  n(logo),  n(logoName)};
        if (imageName.empty()) f[6] = "0";
        if (alarmName.empty()) f[8] = "0";
        if (logoName.empty()) f[10] = "0";
        for (std::size_t i = 0; i < 12; ++i)
            if (!fields[i].empty()) f[i] = fields[i];
        std::string b = Header(f) + title + recordName + record;
        if (!imageName.empty()) b += imageName + image;
        if (!alarmName.empty()) b += alarmName + alarm;
        if (!logoName.empty()) b += logoName + logo;
        return cutTo == std::string::npos ? b : b.substr(0, cutTo);
    }
};

class TemplateFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        root = fs::temp_directory_path() /
               ("orv-template-" + std::to_string(::getpid()) + "-" + std::to_string(rd()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        data = root / "data";
        temp = data / "Temp";
        templates = root / "templates";
        fs::create_directories(temp);
        fs::create_directories(templates);
        savedAppData = orv::gsAppDataPath;
        orv::gsAppDataPath = data.string();
        savedWait = orv::clsRandom::LockWait();
        orv::clsRandom::setLockWait(std::chrono::milliseconds(200));
    }

    void TearDown() override {
        platform::testing::setWriteStepHook(nullptr);
        orv::clsRandom::setLockWait(savedWait);
        orv::gsAppDataPath = savedAppData;
        std::error_code ec;
        fs::permissions(templates, fs::perms::all, ec);
        fs::remove_all(root, ec);
    }

    // The texts of the boxes shown so far.
    std::vector<std::string> Texts() const { return boxes.texts(); }

    // Files whose name marks them as a temporary file of ours.
    static std::vector<std::string> Leftovers(const fs::path& folder) {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string().find(".tmp-") != std::string::npos)
                found.push_back(e.path().filename().string());
        return found;
    }

    fakes::RecordingNotifier boxes;
    fakes::FakeServices services;
    fs::path root, data, temp, templates;
    std::string savedAppData;
    std::chrono::milliseconds savedWait{};
};

}  // namespace templatetest
