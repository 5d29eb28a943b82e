#include "stores/modCountdown.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
#include "platform/RunTimeError.h"
#include "platform/SafeWrite.h"
#include "platform/Text.h"
#include "support/FileDigest.h"
#include "stores/ModJoinsSkins.h"
#include "stores/clsCountdownDb.h"
#include "stores/clsState.h"
#include "support/WorkingFolder.h"

namespace orv::modCountdown {

namespace {

namespace fs = std::filesystem;

// A template as it was opened: the file its name led to (links followed) and that file's stamp.
struct Opening {
    std::string file;
    std::optional<TemplateStamp> stamp;
    std::optional<std::uint64_t> folderDevice;  // the disk that held the file's folder
};

std::map<std::string, Opening>& Opened() {
    static std::map<std::string, Opening> opened;
    return opened;
}

// The name a template is remembered by: absolute and without "." or ".." parts, so the same name
// written two ways is one entry. Links are not followed: a link pointed elsewhere since is still
// the name that was opened, and what it leads to now is compared with what it led to then.
std::string Key(const std::string& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

// The file a name leads to, its links followed as far as they lead.
std::string FileOf(const std::string& path) {
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(path, ec);
    return ec ? Key(path) : canonical.string();
}

// A template's stamp, or the system's error code of the read that failed (0 when the name leads
// to no regular file, or to nothing).
struct StampRead {
    std::optional<TemplateStamp> stamp;
    int readError = 0;
};

std::function<int(const std::string&)>& StampReadFailure() {
    static std::function<int(const std::string&)> failure;
    return failure;
}

StampRead ReadStamp(const std::string& sTemplateFileName) {
    // Opened without waiting (a pipe of that name has no stamp); identity, size and time are of
    // the file that is read.
    StampRead read;
    const int fd = platform::OpenForReading(sTemplateFileName);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR && errno != ELOOP && errno != EINVAL && errno != EISDIR)
            read.readError = errno;
        return read;
    }
    struct stat info {};
    std::optional<DescriptorDigest> digest;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        const int injected = StampReadFailure() ? StampReadFailure()(sTemplateFileName) : 0;
        digest = injected == 0 ? DigestOfDescriptor(fd) : std::nullopt;
        if (!digest) read.readError = injected != 0 ? injected : errno;
    }
    ::close(fd);
    if (!digest) return read;
    TemplateStamp& stamp = read.stamp.emplace();
    stamp.device = static_cast<std::uint64_t>(info.st_dev);
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    stamp.size = static_cast<std::uintmax_t>(info.st_size);
    stamp.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    // A digest of the bytes: a file rewritten within the clock's step at the same size differs.
    // It is read in pieces of a fixed size, so the memory it takes does not grow with the file.
    stamp.digest = digest->digest;
    return read;
}

// A system error code that says the disk itself failed or went away, not the file.
bool DiskFailure(int systemError) {
    return systemError == EIO || systemError == ENOTCONN || systemError == ENODEV || systemError == ENXIO ||
           systemError == ESTALE;
}

// The disk that holds the folder of a file (the file itself need not be there): nullopt when
// the folder is not there.
std::optional<std::uint64_t> FolderDeviceOf(const std::string& file) {
    const fs::path folder = fs::path(file).parent_path();
    struct stat info {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_dev);
}

// What a remembered template's name leads to now, against what it led to when it was opened.
struct Look {
    TemplateChange change = TemplateChange::None;
    std::string openedFile;              // the file the name led to when it was opened
    std::string fileNow;                 // the file it leads to now
    std::optional<TemplateStamp> stamp;  // what that file holds now
    int readError = 0;                   // why it could not be read, when it could not
};

// Whether two stamps hold the same bytes (or neither is of a file that can be read). A file
// touched (a new time), or put in place again as a copy of itself (a new file of the same bytes,
// as sync tools, backup restores and some editors leave it), has not been changed.
bool SameBytes(const std::optional<TemplateStamp>& a, const std::optional<TemplateStamp>& b) {
    if (!a || !b) return !a && !b;
    return a->size == b->size && a->digest == b->digest;
}

Look LookAt(const std::string& name) {
    Look look;
    const auto it = Opened().find(Key(name));
    if (it == Opened().end()) return look;
    look.openedFile = it->second.file;
    look.fileNow = FileOf(name);
    const StampRead read = ReadStamp(name);
    look.stamp = read.stamp;
    look.readError = read.readError;
    // The bytes that were opened, whichever file now holds them and whichever link leads to it.
    if (SameBytes(look.stamp, it->second.stamp)) return look;
    // The same folder on another disk: the disk that held the countdown was taken away (pulled,
    // unmounted) and what is left under its name is the bare folder it was mounted on. Whatever
    // stands there now is not the countdown's file, and nothing is written there.
    if (look.fileNow == look.openedFile && it->second.folderDevice) {
        const std::optional<std::uint64_t> folderDevice = FolderDeviceOf(look.fileNow);
        if (folderDevice && *folderDevice != *it->second.folderDevice) {
            look.change = TemplateChange::DiskGone;
            return look;
        }
    }
    // A disk that fails to give the file's bytes (an input/output error, a driver gone) has not
    // been written by another program: nothing is known of what the file holds now.
    if (!look.stamp && DiskFailure(look.readError)) {
        look.change = TemplateChange::DiskUnreadable;
        return look;
    }
    if (look.stamp) {
        look.change = look.fileNow == look.openedFile ? TemplateChange::Changed : TemplateChange::OtherFile;
        return look;
    }
    struct stat info {};
    if (::stat(name.c_str(), &info) == 0) {
        // There, but no file (a folder, a pipe), or a file that can no longer be read.
        look.change = S_ISREG(info.st_mode) ? TemplateChange::Changed : TemplateChange::NotAFile;
        return look;
    }
    if (errno == ELOOP) {
        look.change = TemplateChange::LinkLoop;
        return look;
    }
    if (errno != ENOENT && errno != ENOTDIR) {
        look.change = TemplateChange::Changed;
        return look;
    }
    std::error_code ec;
    look.change = fs::is_directory(fs::path(look.fileNow).parent_path(), ec) ? TemplateChange::Removed
                                                                              : TemplateChange::FolderRemoved;
    return look;
}

// A name that now leads to another file holding the bytes that were opened (a link pointed at a
// copy) reads the countdown's members from that file from now on: the one opened may be gone.
void Adopt(const std::string& name, const Look& seen) {
    const auto it = Opened().find(Key(name));
    if (it != Opened().end() && seen.stamp && !seen.fileNow.empty()) it->second.file = seen.fileNow;
}

// Whether the save may write the template file at `target`: yes while its name leads to the
// file that was opened, as it was. Otherwise the user is asked, in words that say what became of
// the file; a place where no file can be written is said so, and the answer is no. Yes holds for
// the file the question named only: when the name leads to another one after the answer, the
// question comes again.
bool MayReplace(const std::string& target) {
    const auto T = [](const char* text) { return platform::TranslateText(text); };
    for (;;) {
        const Look seen = LookAt(target);
        platform::MsgStyle style;
        style.buttons = platform::MsgButtons::YesNo;
        style.icon = platform::MsgIcon::Exclamation;
        style.defaultButton = 2;
        std::string text;
        switch (seen.change) {
            case TemplateChange::None:
                Adopt(target, seen);
                return true;
            case TemplateChange::Changed:
                text = T("The countdown file") + "\r\n" + target + "\r\n" +
                       T("has been changed by another program since this countdown was opened.") + "\r\n\r\n" +
                       T("Replace it with this countdown? Choose No to keep that file and save this countdown as "
                         "another file.");
                break;
            case TemplateChange::OtherFile:
                text = T("The countdown file") + "\r\n" + target + "\r\n" +
                       T("now leads to another file than the one this countdown was opened from.") + "\r\n" +
                       T("It leads to:") + "\r\n" + seen.fileNow + "\r\n" + T("This countdown was opened from:") +
                       "\r\n" + seen.openedFile + "\r\n\r\n" +
                       T("Replace that other file with this countdown? Choose No to keep it and save this countdown "
                         "as another file.");
                break;
            case TemplateChange::Removed:
                text = T("The countdown file") + "\r\n" + target + "\r\n" +
                       T("is no longer there: it has been deleted or moved away since this countdown was opened.") +
                       "\r\n\r\n" + T("Save this countdown there again? Choose No to save it as another file.");
                style.defaultButton = 1;  // nothing there is lost
                break;
            case TemplateChange::FolderRemoved:
            case TemplateChange::NotAFile:
            case TemplateChange::LinkLoop:
            case TemplateChange::DiskGone:
            case TemplateChange::DiskUnreadable:
                if (seen.change == TemplateChange::DiskUnreadable) {
                    text = T("The countdown file") + "\r\n" + target + "\r\n" +
                           T("cannot be read: the disk that holds it cannot be read (an input/output error). It may "
                             "have been removed, or be failing. Nothing is written there.") +
                           "\r\n" + platform::SystemErrorDescription(platform::ErrorNumberOf(seen.readError),
                                                                     seen.readError);
                } else if (seen.change == TemplateChange::DiskGone) {
                    text = T("The disk that holds the countdown file") + "\r\n" + target + "\r\n" +
                           T("is no longer there: it has been removed or unmounted since this countdown was opened. "
                             "Its folder is now a folder of another disk, and nothing is written there.");
                } else if (seen.change == TemplateChange::FolderRemoved) {
                    text = T("The folder of the countdown file") + "\r\n" + target + "\r\n" +
                           T("is no longer there: it has been deleted or moved away since this countdown was "
                             "opened.");
                } else if (seen.change == TemplateChange::NotAFile) {
                    text = T("The countdown file") + "\r\n" + target + "\r\n" +
                           T("is no longer a file: a folder or something else has taken its place since this "
                             "countdown was opened.");
                } else {
                    text = T("The countdown file") + "\r\n" + target + "\r\n" +
                           T("is now a link that leads back to itself through other links (a loop), so it leads to "
                             "no file.");
                }
                text += "\r\n\r\n" + T("This countdown cannot be saved there. Choose another file to save it in.");
                style.buttons = platform::MsgButtons::OK;
                style.defaultButton = 1;
                platform::notifier().MsgBox(text, style);
                return false;
        }
        if (platform::notifier().MsgBox(text, style) != platform::MsgResult::Yes) return false;
        const Look now = LookAt(target);
        if (now.fileNow == seen.fileNow && SameBytes(now.stamp, seen.stamp)) return true;
    }
}

// The file a remembered template's name led to when it was opened, where its members are read
// from: a link pointed at another countdown since must not lend that countdown's members. A name
// never remembered is read as it leads now.
std::string OpenedFileOf(const std::string& name) {
    const auto it = Opened().find(Key(name));
    return it == Opened().end() ? name : it->second.file;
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
        // A file of that name that the program did not make is left as it is.
        if (!WriteAsMade(path, [&] { platform::WriteFileAtomic(path, bytes); }))
            throw platform::RunTimeError(platform::err::PathFileAccess);
        NoteOwnCopy(path);
    } catch (...) {
        ForgetOwnCopy(path);
    }
}

}  // namespace

std::optional<TemplateStamp> TemplateStampOf(const std::string& sTemplateFileName) {
    return ReadStamp(sTemplateFileName).stamp;
}

namespace testing {
void setStampReadFailure(std::function<int(const std::string&)> failure) { StampReadFailure() = std::move(failure); }
}  // namespace testing

void RememberOpenedTemplate(const std::string& sTemplateFileName) {
    const std::string file = FileOf(sTemplateFileName);
    Opened()[Key(sTemplateFileName)] = Opening{file, TemplateStampOf(sTemplateFileName), FolderDeviceOf(file)};
}

TemplateChange ChangeSinceOpened(const std::string& sTemplateFileName) { return LookAt(sTemplateFileName).change; }

bool ChangedSinceOpened(const std::string& sTemplateFileName) {
    return ChangeSinceOpened(sTemplateFileName) != TemplateChange::None;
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

    const std::string opened = window.Countdown().Template().FileName();
    std::string saved = opened;
    ModJoinsSkins::MemberSources sources;
    sources.record = record;
    // A part that can be read nowhere else any more (its disk gone) is kept from what the window
    // still holds of it.
    sources.held = [&window](const std::string& name) { return window.HeldPartBytes(name); };
    if (recordBuilt) {
        std::string target = saved;
        // Another program (a second viewer on the same file) saved the template since it was
        // opened here, or its name now leads to another file with other bytes: replacing it would
        // lose that file without a word. A question that cannot be asked replaces nothing.
        bool replace = false;
        step([&] { replace = MayReplace(target); });
        // The members come from the template that was opened (or the file that now holds its
        // bytes), unless this run has its own copy.
        sources.sOpenedTemplate = OpenedFileOf(saved);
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

    // The countdown last opened is recorded for the screen saver, unless another choice was made
    // since this one was opened (a countdown chosen in the screen saver's settings, a viewer
    // opened later): the later choice wins.
    step([&] {
        clsState state;
        state.Refresh();
        const std::string recorded = state.LastOpenTemplate();
        if (recorded != opened && recorded != clsState::kNoLastOpenTemplate) return;
        state.setLastOpenTemplate(saved);
        state.Update();
    });
}

}  // namespace orv::modCountdown
