#include "stores/modCountdown.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <system_error>

#include "model/clsCountdown.h"
#include "platform/Convert.h"
#include "platform/ErrorBox.h"
#include "platform/Notifier.h"
#include "platform/SafeWrite.h"
#include "platform/Text.h"
#include "stores/FileDigest.h"
#include "stores/ModJoinsSkins.h"
#include "stores/clsCountdownDb.h"
#include "stores/clsState.h"
#include "support/WorkingFolder.h"

namespace orv::modCountdown {

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::optional<TemplateStamp>>& Opened() {
    static std::map<std::string, std::optional<TemplateStamp>> opened;
    return opened;
}

// The path under which a file is remembered: the same file named two ways is one entry.
std::string Key(const std::string& path) {
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(path, ec);
    return ec ? path : canonical.string();
}

// Writes the template file; false when the writer failed (it has said why).
bool Join(clsCountdown& countdown, const std::string& file, const ModJoinsSkins::MemberSources& sources) {
    return ModJoinsSkins::JoinTemplateFile(file, "0", "0", "", countdown.CountdownFileName(),
                                           countdown.EventImage().FileName(), countdown.Counter().AlarmFileName(),
                                           countdown.AdvertiserLogo().FileName(), sources);
}

// Writes the record's copy in the working folder, for what reads it there. The save packs the
// record from memory, so a working folder that cannot take it (its disk full) costs the save
// nothing: the failure is not reported. The old copy stays as it was, no longer taken for the
// countdown's own.
void WriteWorkingRecord(clsCountdown& countdown, const std::string& bytes) {
    const std::string folder = countdown.DatabaseLocation();
    const std::string path = folder + "/" + countdown.CountdownFileName();
    try {
        std::error_code ec;
        if (!folder.empty() && !fs::is_directory(folder, ec)) fs::create_directory(folder);
        platform::WriteFileAtomic(path, bytes);
        NoteOwnCopy(path);
    } catch (...) {
        ForgetOwnCopy(path);
    }
}

}  // namespace

std::optional<TemplateStamp> TemplateStampOf(const std::string& sTemplateFileName) {
    // Opened without waiting (a pipe of that name has no stamp); size and time are of the file
    // that is read.
    const int fd = ::open(sTemplateFileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<DescriptorDigest> digest;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) digest = DigestOfDescriptor(fd);
    ::close(fd);
    if (!digest) return std::nullopt;
    TemplateStamp stamp;
    stamp.size = static_cast<std::uintmax_t>(info.st_size);
    stamp.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    // A digest of the bytes: a file rewritten within the clock's step at the same size differs.
    // It is read in pieces of a fixed size, so the memory it takes does not grow with the file.
    stamp.digest = digest->digest;
    return stamp;
}

void RememberOpenedTemplate(const std::string& sTemplateFileName) {
    Opened()[Key(sTemplateFileName)] = TemplateStampOf(sTemplateFileName);
}

bool ChangedSinceOpened(const std::string& sTemplateFileName) {
    const auto it = Opened().find(Key(sTemplateFileName));
    return it != Opened().end() && it->second != TemplateStampOf(sTemplateFileName);
}

void CountdownSave(clsCountdown& countdown, SaveWindow& window, bool bFlag) {
    (void)bFlag;
    const auto label = platform::ErrorLabel::Inline("CountdownSave ");
    const auto step = [&](const std::function<void()>& f) { return platform::Guarded(label, f); };
    clsForm& form = countdown.Form();

    // The window's geometry, rounded half to even; a value that does not fit keeps the old one.
    step([&] { form.setTop(platform::ToInt32(window.Top())); });
    step([&] { form.setLeft(platform::ToInt32(window.Left())); });
    step([&] { form.setWidth(platform::ToInt32(window.Width())); });
    step([&] { form.setHeight(platform::ToInt32(window.Height())); });
    step([&] { form.setState(window.WindowState()); });

    // A maximized window is set back to normal; it has stored its maximized rectangle above.
    bool maximized = true;  // a failing test goes on with the step it guards
    step([&] { maximized = window.WindowState() == 2; });
    if (maximized) step([&] { window.setWindowState(0); });

    // The record, built in memory and packed from there: the template file does not depend on
    // the working folder for it.
    std::optional<std::string> record;
    if (!countdown.CountdownFileName().empty()) {
        step([&] { record = clsCountdownDb().RecordFileBytes(countdown); });
        if (record) WriteWorkingRecord(countdown, *record);
    }
    const bool recordBuilt = countdown.CountdownFileName().empty() || record.has_value();

    std::string saved = window.Countdown().Template().FileName();
    // The members come from the template that was opened, unless this run has its own copy.
    ModJoinsSkins::MemberSources sources;
    sources.sOpenedTemplate = saved;
    sources.record = record;
    if (recordBuilt) {
        std::string target = saved;
        // Another program (a second viewer on the same file) saved the template since it was
        // opened here: replacing it would lose that program's changes without a word.
        bool replace = true;
        if (platform::GuardedTest(label, [&] { return ChangedSinceOpened(target); })) {
            platform::MsgStyle style;
            style.buttons = platform::MsgButtons::YesNo;
            style.icon = platform::MsgIcon::Exclamation;
            style.defaultButton = 2;
            step([&] {
                replace = platform::notifier().MsgBox(
                              platform::TranslateText("The countdown file") + "\r\n" + target + "\r\n" +
                                  platform::TranslateText(
                                      "has been changed by another program since this countdown was opened.") +
                                  "\r\n\r\n" +
                                  platform::TranslateText(
                                      "Replace it with this countdown? Choose No to keep that file and save this "
                                      "countdown as another file."),
                              style) == platform::MsgResult::Yes;
            });
        }
        bool joined = false;
        if (replace) step([&] { joined = Join(countdown, target, sources); });
        // A file that cannot be written (its box has been shown) or that is kept: the user may
        // choose another one, until one is written or the user cancels.
        while (!joined) {
            std::optional<std::string> other;
            step([&] { other = window.AskOtherTemplateFile(target); });
            if (!other || other->empty()) break;
            target = *other;
            step([&] { joined = Join(countdown, target, sources); });
        }
        if (joined) {
            saved = target;
            step([&] { RememberOpenedTemplate(target); });
        }
    }

    step([&] {
        clsState state;
        state.Refresh();
        state.setLastOpenTemplate(saved);
        state.Update();
    });
}

}  // namespace orv::modCountdown
