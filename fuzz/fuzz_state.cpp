// The settings file (State.ini): any bytes as the file. Every key the program reads is read; each
// value written back reads back as written, and a write leaves the other keys as they were.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "stores/IniFile.h"
#include "stores/StatusExport.h"
#include "stores/clsStateDb.h"

namespace fs = std::filesystem;

namespace {

// The program's own keys, and a few more in other letter cases.
const char* const kKeys[] = {"ShowBorder",   "ShowTipsatStartup", "AppPath",   "LastOpenTemplate",
                             "LanguageCode", "ShowScreenWarning", "StayOnTop", "STAYONTOP",
                             "x",            "AllowedExportPaths"};

std::map<std::string, std::string> ReadAll(orv::clsStateDb& db) {
    std::map<std::string, std::string> values;
    for (const char* key : kKeys)
        fuzz::Call("sMaintainState", [&] { values[key] = db.sMaintainState(1, key, "\x01missing"); });
    return values;
}

// A value the profile rules give back as written: no blanks or tabs at its ends, not enclosed
// in quotes, and short enough for the reader's buffer.
bool KeepsItsForm(const std::string& v) {
    if (v.size() >= orv::clsStateDb::kReadBufferSize) return false;
    if (!v.empty() && (v.front() == ' ' || v.front() == '\t' || v.back() == ' ' || v.back() == '\t')) return false;
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& s = fuzz::scratch();
    s.Reset();
    fuzz::WriteBytes(s.data / "State.ini", std::string_view(reinterpret_cast<const char*>(data), size));

    orv::clsStateDb db;
    const auto before = ReadAll(db);
    // Each value read is written back and must read back the same, the others untouched.
    for (const auto& entry : before) {
        if (entry.second == "\x01missing" || !KeepsItsForm(entry.second)) continue;
        fuzz::Call("sMaintainState", [&] { db.sMaintainState(0, entry.first, entry.second); });
        const auto after = ReadAll(db);
        fuzz::Check(after == before, "writing back the value of " + entry.first + " changed what the file reads");
    }
    // A new value under a key of the program.
    auto expected = ReadAll(db);
    fuzz::Call("sMaintainState", [&] { db.sMaintainState(0, "LastOpenTemplate", "Fuzz Countdown"); });
    const auto after = ReadAll(db);
    expected["LastOpenTemplate"] = "Fuzz Countdown";
    for (const auto& entry : after) {
        if (platform::EqualsIgnoreCase(entry.first, "LastOpenTemplate")) continue;
        fuzz::Check(entry.second == expected[entry.first], "writing one key changed the value of " + entry.first);
    }
    fuzz::Check(after.at("LastOpenTemplate") == "Fuzz Countdown", "a value written does not read back");

    // The input's own bytes as a value (a file name's raw bytes may be anything): a value that is
    // UTF-8 text reads back as written, one that is not is refused; neither changes another key.
    const std::string raw(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 300));
    if (raw.find_first_of("\r\n") == std::string::npos && KeepsItsForm(raw)) {
        const fs::path ini = s.data / "State.ini";
        const std::string bytesBefore = fuzz::ReadBytes(ini);
        auto others = ReadAll(db);
        bool written = false;
        fuzz::Call("WritePrivateProfileString", [&] {
            written = orv::IniFile::WritePrivateProfileString(orv::clsStateDb::kSection, "AppPath", raw, ini);
        });
        const auto now = ReadAll(db);
        if (platform::IsValidUtf8(raw)) {
            fuzz::Check(written, "a value of UTF-8 text could not be written");
            fuzz::Check(now.at("AppPath") == raw, "a value of UTF-8 text does not read back");
        } else {
            fuzz::Check(!written && fuzz::ReadBytes(ini) == bytesBefore, "a value that is not UTF-8 was written");
        }
        for (const auto& entry : now) {
            if (platform::EqualsIgnoreCase(entry.first, "AppPath")) continue;
            fuzz::Check(entry.second == others[entry.first], "writing a raw value changed the value of " + entry.first);
        }
    }

    // The export paths the user allowed: a path allowed now is allowed from then on, and so are
    // those allowed before.
    const fs::path file = s.data / "State.ini";
    orv::ExportPathAllowance allowance(file);
    std::vector<std::string> allowed;
    for (int n = 1; n < 50; ++n) {
        std::string stored;
        fuzz::Call("GetPrivateProfileString", [&] {
            stored = orv::IniFile::GetPrivateProfileString(orv::ExportPathAllowance::kSection,
                                                           "Path" + std::to_string(n), "", 8192, file);
        });
        if (stored.empty()) break;
        allowed.push_back(stored);
    }
    const std::string path = "/srv/export/ status \"now\".txt ";
    bool stored = false;
    fuzz::Call("Allow", [&] { stored = allowance.Allow(path); });
    fuzz::Check(stored, "an export path could not be allowed");
    allowed.push_back(path);
    for (const auto& p : allowed) {
        bool yes = false;
        fuzz::Call("IsAllowed", [&] { yes = allowance.IsAllowed(p); });
        fuzz::Check(yes, "an allowed export path is not allowed: " + p);
    }
    return 0;
}
