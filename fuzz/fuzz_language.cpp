// The language token file (VLDX<code>.XML): any bytes as the file of the language "FZ". The set
// read is written and read again: the same texts come back, and the file written a second time is
// the first one, byte for byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "FuzzScratch.h"
#include "support/clsToken.h"
#include "support/clsTokens.h"

namespace fs = std::filesystem;

namespace {

using Pair = std::pair<std::string, std::string>;

std::vector<Pair> Texts(orv::clsToken& holder) {
    std::vector<Pair> out;
    for (const auto& t : holder.clsTokens()) out.emplace_back(t->EnglishToken(), t->TranslatedToken());
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& s = fuzz::scratch();
    s.Reset();
    const fs::path file = s.app / "VLDXFZ.XML";
    fuzz::WriteBytes(file, std::string_view(reinterpret_cast<const char*>(data), size));

    orv::clsToken first;
    first.setLanguageCode("FZ");
    fuzz::Call("LoadTokens", [&] { first.LoadTokens(); });
    // Loading again (a change of language) gives the same set.
    const auto texts = Texts(first);
    fuzz::Call("LoadTokens", [&] { first.LoadTokens(); });
    fuzz::Check(Texts(first) == texts, "a language file loaded again gives another set");

    // A file may hold blocks of several language codes, and one English text under each; the
    // writer writes every token under the holder's own code, so only a file of one code reads
    // back whole.
    for (const auto& t : first.clsTokens())
        if (t->LanguageCode() != first.clsTokens().Item(1)->LanguageCode()) return 0;
    fuzz::Call("SaveTokens", [&] { first.SaveTokens(); });
    const std::string once = fuzz::ReadBytes(file);
    orv::clsToken second;
    second.setLanguageCode("FZ");
    s.notifier.clear();
    fuzz::Call("LoadTokens", [&] { second.LoadTokens(); });
    fuzz::Check(s.notifier.boxes.empty(), "a written language file reads with a message: " +
                                              (s.notifier.boxes.empty() ? "" : s.notifier.boxes[0].text));
    fuzz::Check(Texts(second) == texts, "a written language file reads back other texts");
    fuzz::Call("SaveTokens", [&] { second.SaveTokens(); });
    fuzz::Check(fuzz::ReadBytes(file) == once, "a language file read back writes other bytes");
    return 0;
}
