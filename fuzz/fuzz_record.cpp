// The countdown record (.QCD) reader: any bytes in the record file. What it reads is written
// again, and that file must read back into a record that writes the same bytes.
#include <cstddef>
#include <cstdint>

#include "FuzzScratch.h"
#include "model/clsCountdown.h"
#include "stores/clsCountdownDb.h"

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
            const std::string once = fuzz::ReadBytes(s.temp / name);
            orv::clsCountdown second;
            second.setCountdownFileName(name);
            s.notifier.clear();
            fuzz::Call("Find_Countdown", [&] { orv::clsCountdownDb().Find_Countdown(second); });
            fuzz::Check(s.notifier.boxes.empty(), "a written record reads with a message: " +
                                                      (s.notifier.boxes.empty() ? "" : s.notifier.boxes[0].text));
            fuzz::Check(second.CountdownFileName() == name, "the written record names another file");
            fuzz::Call("CreateNewCountdown", [&] { written = orv::clsCountdownDb().CreateNewCountdown(second); });
            fuzz::Check(written == 0, "a written record cannot be written again");
            fuzz::Check(fuzz::ReadBytes(s.temp / name) == once, "a record read back writes other bytes");
        }
    }
    fuzz::Check(fuzz::Snapshot(s.root, {s.temp}) == outside, "the record changed files outside the working folder");
    return 0;
}
