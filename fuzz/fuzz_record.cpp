// The countdown record (.QCD) reader: any bytes in the record file. What it reads is written
// again, and that file must read back into a record that writes the same bytes.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <string_view>
#include <utility>

#include "FuzzScratch.h"
#include "model/clsCountdown.h"
#include "stores/clsCountdownDb.h"
#include "support/modDecryption.h"

namespace {

// The first line in which two written records differ, unscrambled.
std::string FirstDifference(const std::string& a, const std::string& b) {
    const auto la = platform::SplitLines(platform::Cp1252ToUtf8(a));
    const auto lb = platform::SplitLines(platform::Cp1252ToUtf8(b));
    for (std::size_t i = 0; i < std::max(la.size(), lb.size()); ++i) {
        const std::string x = i < la.size() ? orv::modDecryption::DecryptString(la[i]) : "(none)";
        const std::string y = i < lb.size() ? orv::modDecryption::DecryptString(lb[i]) : "(none)";
        if (x != y) return "line " + std::to_string(i + 1) + ": \"" + x + "\" then \"" + y + "\"";
    }
    return "the same lines, other bytes";
}

// Whether any line of a record file unscrambles to a control character.
bool HasControlCharacters(std::string_view bytes) {
    for (const char c : bytes) {
        if (c == '\r' || c == '\n') continue;
        const auto plain = static_cast<unsigned char>(static_cast<unsigned char>(c) - orv::modDecryption::kScrambleShift);
        if (plain < 0x20) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& s = fuzz::scratch();
    s.Reset();
    fuzz::WriteBytes(s.temp / "Fuzz.QCD", std::string_view(reinterpret_cast<const char*>(data), size));
    const auto outside = fuzz::Snapshot(s.root, {s.temp});

    orv::clsCountdown first;
    first.setCountdownFileName("Fuzz.QCD");
    fuzz::Call("Find_Countdown", [&] { orv::clsCountdownDb().Find_Countdown(first); });

    // The record may name its own file; the round trip writes where the countdown now points.
    const std::string name = first.CountdownFileName();
    if (!name.empty() && platform::IsBareFileName(name)) {
        std::int16_t written = -1;
        fuzz::Call("CreateNewCountdown", [&] { written = orv::clsCountdownDb().CreateNewCountdown(first); });
        if (written == 0) {
            // Reads the record just written into a new countdown and writes that; returns the
            // bytes written before and after.
            const auto again = [&]() {
                const std::string before = fuzz::ReadBytes(s.temp / name);
                orv::clsCountdown next;
                next.setCountdownFileName(name);
                s.notifier.clear();
                fuzz::Call("Find_Countdown", [&] { orv::clsCountdownDb().Find_Countdown(next); });
                fuzz::Check(s.notifier.boxes.empty(), "a written record reads with a message");
                fuzz::Check(next.CountdownFileName() == name, "the written record names another file");
                fuzz::Call("CreateNewCountdown", [&] { written = orv::clsCountdownDb().CreateNewCountdown(next); });
                fuzz::Check(written == 0, "a written record cannot be written again");
                return std::make_pair(before, fuzz::ReadBytes(s.temp / name));
            };
            const auto [once, twice] = again();
            if (twice != once) {
                // The writer writes a control character of a value as a blank, and the reader
                // trims the blanks at a value's ends: such a record settles one write later.
                fuzz::Check(HasControlCharacters(std::string_view(reinterpret_cast<const char*>(data), size)),
                            "a record read back writes other lines: " + FirstDifference(once, twice));
                const auto [settled, third] = again();
                if (third != settled)
                    fuzz::Fail("a record read back writes other lines: " + FirstDifference(settled, third));
            }
        }
    }
    fuzz::Check(fuzz::Snapshot(s.root, {s.temp}) == outside, "the record changed files outside the working folder");
    return 0;
}
