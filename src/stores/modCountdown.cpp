#include "stores/modCountdown.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <system_error>

#include "model/clsCountdown.h"
#include "platform/Convert.h"
#include "platform/ErrorBox.h"
#include "platform/Notifier.h"
#include "platform/Text.h"
#include "stores/FileDigest.h"
#include "stores/ModJoinsSkins.h"
#include "stores/clsState.h"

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
bool Join(clsCountdown& countdown, const std::string& file) {
    return ModJoinsSkins::JoinTemplateFile(file, "0", "0", "", countdown.CountdownFileName(),
                                           countdown.EventImage().FileName(), countdown.Counter().AlarmFileName(),
                                           countdown.AdvertiserLogo().FileName());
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

    // The record; a template file is never rebuilt from a record that failed to write (the
    // failure has been reported once already). The template is still remembered below: it is
    // the file that was opened, and it stays as it was.
    std::int16_t written = -1;
    const bool recordWritten = step([&] { written = countdown.Update(); }) && written == 0;

    std::string saved = window.Countdown().Template().FileName();
    if (recordWritten) {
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
        if (replace) step([&] { joined = Join(countdown, target); });
        // A file that cannot be written (its box has been shown) or that is kept: the user may
        // choose another one, until one is written or the user cancels.
        while (!joined) {
            std::optional<std::string> other;
            step([&] { other = window.AskOtherTemplateFile(target); });
            if (!other || other->empty()) break;
            target = *other;
            step([&] { joined = Join(countdown, target); });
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
