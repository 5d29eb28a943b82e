// The window-position file (.QFR): any bytes as the file of one window. The window's file is
// written and deleted only inside the working folder, and what is read writes a file that reads
// back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzScratch.h"
#include "model/clsForm.h"
#include "stores/clsFormDb.h"
#include "support/modDecryption.h"

namespace fs = std::filesystem;

namespace {

bool SameGeometry(const orv::clsForm& a, const orv::clsForm& b) {
    return a.Name() == b.Name() && a.Top() == b.Top() && a.Left() == b.Left() && a.Width() == b.Width() &&
           a.Height() == b.Height() && a.State() == b.State() && a.LeftOpen() == b.LeftOpen();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& s = fuzz::scratch();
    s.Reset();
    fuzz::WriteBytes(s.temp / "frmFuzz.QFR", std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::WriteBytes(s.root / "victim.QFR", "kept");
    const auto outside = fuzz::Snapshot(s.root, {s.temp});

    orv::clsForm form;
    std::int16_t found = 0;
    fuzz::Call("FindByName", [&] { found = form.FindByName("frmFuzz"); });
    fuzz::Check(platform::IsBareFileName(form.Name() + ".QFR"), "the form took a name that is no bare file name");

    // The window closes: its position is written, read again and deleted.
    s.notifier.clear();
    fuzz::Call("Update", [&] { form.Update(); });
    if (!s.notifier.boxes.empty()) {
        // A write the file system refuses (a name too long for it) is reported, and nothing is
        // there to read back.
        std::error_code ec;
        fuzz::Check(!fs::exists(form.FormFileName(), ec), "a window-position write was reported but happened");
        fuzz::Check(fuzz::Snapshot(s.root, {s.temp}) == outside, "the window-position file changed files outside the working folder");
        return 0;
    }
    orv::clsForm again;
    fuzz::Call("FindByName", [&] { found = again.FindByName(form.Name()); });
    fuzz::Check(found == -1 && s.notifier.boxes.empty(), "a written window-position file does not read back");
    fuzz::Check(SameGeometry(form, again), "a window-position file read back gives another window");
    fuzz::Call("DeleteForm", [&] { orv::clsFormDb().DeleteForm(again); });
    fuzz::Check(fuzz::Snapshot(s.root, {s.temp}) == outside, "the window-position file changed files outside the working folder");
    return 0;
}
