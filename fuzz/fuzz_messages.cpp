// The message list (.qmf) reader with its redirect line: the input is two files, split at the
// first NUL byte, "list.qmf" (the one the countdown names) and "other.qmf" (a file a redirect
// line "=other.qmf" can lead to). The list read is written and read again: the second file
// written is the first one, byte for byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "FuzzScratch.h"
#include "stores/clsMessage.h"
#include "stores/clsMessageDb.h"
#include "stores/clsMessages.h"

namespace fs = std::filesystem;

namespace {

using Entry = std::tuple<int, std::string>;

std::vector<Entry> Entries(orv::clsMessage& list) {
    std::vector<Entry> out;
    for (const auto& m : list.Messages())
        out.emplace_back(m->PausedMinutes(), std::string(platform::TrimBlanks(m->MessageText())));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& s = fuzz::scratch();
    s.Reset();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    fuzz::WriteBytes(s.root / "list.qmf", input.substr(0, nul));
    if (nul != std::string_view::npos) fuzz::WriteBytes(s.root / "other.qmf", input.substr(nul + 1));
    const auto files = fuzz::Snapshot(s.root);

    orv::clsMessage first;
    first.setDatabaseLocation("list.qmf");  // a redirect line may name a file beside it
    s.InRoot([&] { fuzz::Call("LoadMessages", [&] { first.LoadMessages(); }); });
    fuzz::Check(fuzz::Snapshot(s.root) == files, "reading a message list changed a file");

    first.setDatabaseLocation((s.temp / "written.qmf").string());
    fuzz::Call("SaveMessages", [&] { first.SaveMessages(); });
    const std::string once = fuzz::ReadBytes(s.temp / "written.qmf");

    orv::clsMessage second;
    second.setDatabaseLocation(first.DatabaseLocation());
    s.notifier.clear();
    fuzz::Call("LoadMessages", [&] { second.LoadMessages(); });
    // (An empty list writes an empty file, which the reader reports as read past its end.)
    fuzz::Check(s.notifier.boxes.empty() || first.Messages().Count() == 0,
                "a written message list reads with a message: " +
                    (s.notifier.boxes.empty() ? "" : s.notifier.boxes[0].text));
    fuzz::Check(Entries(second) == Entries(first), "a written message list reads back other messages");
    int line = 0;
    for (const auto& m : second.Messages())
        fuzz::Check(m->MessageId() == orv::MessageIdValue(static_cast<std::int16_t>(line++)),
                    "a written list numbers its messages with gaps");
    fuzz::Call("SaveMessages", [&] { second.SaveMessages(); });
    fuzz::Check(fuzz::ReadBytes(s.temp / "written.qmf") == once, "a message list read back writes other bytes");
    return 0;
}
