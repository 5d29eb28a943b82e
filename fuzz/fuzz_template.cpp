// The template file (.QC6) reader: any bytes as a template file. It may write only into the
// working folder; what it unpacks is packed again by the writer, and that file must unpack to the
// same members.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzScratch.h"
#include "stores/ModJoinsSkins.h"
#include "support/WorkingFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::size_t, 12> kWidths = {1, 9, 9, 3, 9, 9, 9, 9, 9, 9, 9, 9};

std::int64_t Number(std::string_view field) {
    std::int64_t value = 0;
    for (char c : platform::TrimBlanks(field)) value = value * 10 + (c - '0');
    return value;
}

// The names of the members of a template file that the reader took: record, picture, sound, logo
// (empty when absent), and the three spare fields.
struct Names {
    std::array<std::string, 3> spare;
    std::string record, picture, sound, logo;
};

Names NamesOf(std::string_view file) {
    std::array<std::string_view, 12> f;
    std::size_t at = 0;
    for (std::size_t i = 0; i < kWidths.size(); ++i) {
        f[i] = file.substr(at, kWidths[i]);
        at += kWidths[i];
    }
    Names n;
    for (std::size_t i = 0; i < 3; ++i) n.spare[i] = std::string(platform::TrimBlanks(f[i]));
    std::size_t position = at + static_cast<std::size_t>(Number(f[3]));
    const auto take = [&](std::int64_t nameLength, std::int64_t size) {
        std::string name = platform::Cp1252ToUtf8(file.substr(position, static_cast<std::size_t>(nameLength)));
        position += static_cast<std::size_t>(nameLength + size);
        return name;
    };
    n.record = take(Number(f[5]), Number(f[4]));
    if (Number(f[7]) > 0) n.picture = take(Number(f[7]), Number(f[6]));
    if (Number(f[9]) > 0) n.sound = take(Number(f[9]), Number(f[8]));
    if (Number(f[10]) > 0) n.logo = take(Number(f[11]), Number(f[10]));
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& s = fuzz::scratch();
    s.Reset();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const fs::path file = s.root / "in.QC6";
    fuzz::WriteBytes(file, input);
    // Files a member name might aim at, if it could leave the working folder.
    fuzz::WriteBytes(s.data / "State.ini", "[Orvane]\r\n");
    fuzz::WriteBytes(s.root / "victim.QCD", "kept");
    const auto outside = fuzz::Snapshot(s.root, {s.temp});

    bool read = false;
    fuzz::Call("SplitTemplateFile", [&] { read = orv::ModJoinsSkins::SplitTemplateFile(file.string(), false); });
    fuzz::Check(fuzz::Snapshot(s.root, {s.temp}) == outside, "the template changed files outside the working folder");
    if (!read) {
        fuzz::Check(fuzz::Snapshot(s.temp).empty(), "a refused template wrote into the working folder");
        return 0;
    }

    // A member the file system refuses (a name too long for it once in UTF-8) is reported and the
    // others are unpacked; such a template does not pack again whole.
    if (!s.notifier.boxes.empty()) return 0;
    // The working folder's list of what the program made there records each file's identity (its
    // inode), which differs from one unpack to the next: the members are compared, not the list.
    const auto members = [&] {
        auto files = fuzz::Snapshot(s.temp);
        files.erase((s.temp / orv::kMadeList).string());
        return files;
    };
    const auto unpacked = members();
    const Names n = NamesOf(input);
    // Two members of one name unpack one over the other (a sound without contents even removes
    // the file before it): what such a template packs again is what was left.
    const std::string names[] = {n.record, n.picture, n.sound, n.logo};
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = i + 1; j < 4; ++j)
            if (!names[i].empty() && names[i] == names[j]) return 0;
    const fs::path again = s.root / "again.QC6";
    bool joined = false;
    fuzz::Call("JoinTemplateFile", [&] {
        joined = orv::ModJoinsSkins::JoinTemplateFile(again.string(), n.spare[0], n.spare[1], n.spare[2], n.record,
                                                      n.picture, n.sound, n.logo);
    });
    fuzz::Check(joined, "an unpacked template cannot be packed again");
    for (const auto& entry : fs::directory_iterator(s.temp)) fs::remove_all(entry.path());
    s.notifier.clear();
    fuzz::Call("SplitTemplateFile", [&] { read = orv::ModJoinsSkins::SplitTemplateFile(again.string(), false); });
    fuzz::Check(read && s.notifier.boxes.empty(), "a packed template does not unpack");
    const auto repacked = members();
    fuzz::Check(repacked == unpacked,
                "a template packed again unpacks to other members: " + fuzz::FirstDifference(unpacked, repacked));
    return 0;
}
