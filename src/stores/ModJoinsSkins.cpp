#include "stores/ModJoinsSkins.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

#include "platform/ErrorBox.h"
#include "platform/FileLock.h"
#include "platform/Notifier.h"
#include "platform/RunTimeError.h"
#include "platform/SafeWrite.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "support/Globals.h"
#include "support/WorkingFolder.h"
#include "support/clsZTFileUtilities.h"

namespace orv::ModJoinsSkins {

namespace fs = std::filesystem;
namespace err = platform::err;

namespace {

constexpr std::array<int, 12> kWidths = {1, 9, 9, 3, 9, 9, 9, 9, 9, 9, 9, 9};
constexpr std::int64_t kMaxTitle = 999;
constexpr std::int64_t kMaxCount = 999999999;
constexpr std::int64_t kMaxNameBytes = 255;

const platform::ErrorLabel kReaderLabel = platform::ErrorLabel::Line("SplitTemplateFile");

fs::path TempFolder() { return fs::path(WorkingFolder()); }

// The run time's text for a file that could not be opened for writing, naming the file as the
// user knows it (not our temporary file): 45602 "Error opening '<path>'." and the system's reason.
platform::RunTimeError OpeningError(const platform::FileError& e, const fs::path& path) {
    std::string description = "Error opening '" + path.string() + "'.";
    if (e.SystemError() != 0)
        description += "\r\nError " + std::to_string(e.SystemError()) + "\r\n" + sSystemErrorText(e.SystemError());
    return platform::RunTimeError(err::RawFileBase + 2, description, clsRandom::kSource);
}

// A failed file step's description with the system's reason, as the raw file object gives it.
std::string WithSystemReason(const platform::RunTimeError& e) {
    const auto* file = dynamic_cast<const platform::FileError*>(&e);
    if (file == nullptr || file->SystemError() == 0) return e.Description();
    return e.Description() + "\r\nError " + std::to_string(file->SystemError()) + "\r\n" +
           sSystemErrorText(file->SystemError());
}

// A header field as a number: blanks around decimal digits. nullopt when it holds no digits.
// The text must consist of blanks and digits only (checked before).
std::optional<std::int64_t> FieldNumber(const std::string& field) {
    const std::string_view digits = platform::TrimBlanks(field);
    if (digits.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    return value;
}

// Blanks, then digits, then blanks; nothing else.
bool FieldIsWellFormed(const std::string& field) {
    const std::string_view inner = platform::TrimBlanks(field);
    return std::all_of(inner.begin(), inner.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string PadField(const std::string& text, int width) {
    std::string bytes = platform::Utf8ToCp1252(text);
    bytes.resize(static_cast<std::size_t>(width), ' ');
    return platform::Cp1252ToUtf8(bytes);
}

void SeekTo(clsRandom& file, std::int64_t position) {
    const auto u = static_cast<std::uint64_t>(position);
    file.SeekAbsolute(static_cast<std::int32_t>(static_cast<std::uint32_t>(u >> 32)),
                      static_cast<std::int32_t>(static_cast<std::uint32_t>(u & 0xFFFFFFFFu)));
}

// Appends `size` bytes of the member file at the end of the new file. The member is opened as
// the raw file object opens it (so a file held by the other program is waited for).
void AppendMember(platform::SafeFile& target, const std::string& sSource, std::int64_t size) {
    if (size <= 0) return;
    clsRandom source;
    source.OpenFileReadOnly(sSource);
    target.CopyFrom(source.FileHandle(), size);
    source.CloseFile();
}

// ---------------------------------------------------------------------------------------------
// Reader

struct Member {
    std::string name;       // UTF-8
    std::int64_t offset = 0;  // of the contents
    std::int64_t size = 0;
    bool write = true;      // false: a picture or sound without contents, which is not unpacked
};

struct Layout {
    std::vector<Member> members;  // record, picture, sound, logo as present
};

// Thrown for a file that cannot be a template file.
struct Unreadable {};

std::string ReadText(clsRandom& file, std::int64_t offset, std::int64_t length) {
    if (length == 0) return {};
    SeekTo(file, offset);
    return ByteArrayToString(file.ReadBytes(static_cast<std::int32_t>(length)), static_cast<std::int32_t>(length));
}

// Every member lands in the working folder under its own name, and a countdown's names are
// found there ignoring letter case: two members whose names are the same but for letter case
// land on one file (or leave it to chance which one a name finds), so they must be one file. The
// writer packs a file that the countdown uses twice (one picture as event picture and logo) as
// two members of one name with the same bytes, which is no conflict. `same(i, j)` tells whether
// members i and j are the same file.
bool NamesConflict(const std::vector<std::string>& names, const std::function<bool(std::size_t, std::size_t)>& same) {
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t j = i + 1; j < names.size(); ++j)
            if (platform::EqualsIgnoreCase(names[i], names[j]) && !same(i, j)) return true;
    return false;
}

// Whether two pieces of `size` bytes of the file, at `a` and at `b`, hold the same bytes.
bool SameBytes(clsRandom& file, std::int64_t a, std::int64_t b, std::int64_t size) {
    constexpr std::int64_t kChunk = 64 * 1024;
    for (std::int64_t done = 0; done < size; done += kChunk) {
        const auto count = static_cast<std::int32_t>(std::min(kChunk, size - done));
        SeekTo(file, a + done);
        const clsRandom::Bytes first = file.ReadBytes(count);
        SeekTo(file, b + done);
        if (file.ReadBytes(count) != first) return false;
    }
    return true;
}

// Reads the header and the names, and checks that every piece lies inside the file.
Layout ReadLayout(clsRandom& file) {
    const std::int64_t fileLength = file.FileLength();
    if (fileLength < kHeaderSize) throw Unreadable{};
    SeekTo(file, 0);
    std::array<std::string, 12> fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        fields[i] = ByteArrayToString(file.ReadBytes(kWidths[i]), kWidths[i]);
        if (!FieldIsWellFormed(fields[i])) throw Unreadable{};
    }
    const auto titleLength = FieldNumber(fields[3]).value_or(0);
    const auto countdownSize = FieldNumber(fields[4]).value_or(0);
    const auto nameLength = FieldNumber(fields[5]);
    if (!nameLength) throw Unreadable{};
    const auto imageSize = FieldNumber(fields[6]).value_or(0);
    const auto imageNameLength = FieldNumber(fields[7]).value_or(0);
    const auto alarmSize = FieldNumber(fields[8]).value_or(0);
    const auto alarmNameLength = FieldNumber(fields[9]).value_or(0);
    const auto logoSize = FieldNumber(fields[10]).value_or(0);
    const auto logoNameLength = FieldNumber(fields[11]).value_or(0);

    Layout layout;
    std::int64_t position = kHeaderSize + titleLength;
    // Each piece must end inside the file (every count is below 10^9, so no sum overflows).
    const auto take = [&](std::int64_t length) {
        const std::int64_t at = position;
        position += length;
        if (position > fileLength) throw Unreadable{};
        return at;
    };
    if (position > fileLength) throw Unreadable{};
    const auto addMember = [&](std::int64_t nameLen, std::int64_t size, bool write) {
        // No file name is longer than 255 bytes.
        if (nameLen > kMaxNameBytes) throw Unreadable{};
        const std::int64_t nameAt = take(nameLen);
        Member m;
        m.name = ReadText(file, nameAt, nameLen);
        if (!IsBareFileName(m.name)) throw Unreadable{};
        m.offset = take(size);
        m.size = size;
        m.write = write;
        layout.members.push_back(std::move(m));
    };
    addMember(*nameLength, countdownSize, true);
    if (imageNameLength > 0) addMember(imageNameLength, imageSize, imageSize > 0);
    if (alarmNameLength > 0) addMember(alarmNameLength, alarmSize, alarmSize > 0);
    if (logoSize > 0) addMember(logoNameLength, logoSize, true);
    std::vector<std::string> names;
    for (const Member& m : layout.members) names.push_back(m.name);
    const auto same = [&](std::size_t i, std::size_t j) {
        const Member& a = layout.members[i];
        const Member& b = layout.members[j];
        return a.size == b.size && SameBytes(file, a.offset, b.offset, a.size);
    };
    if (NamesConflict(names, same)) throw Unreadable{};
    return layout;
}

// Replaces the target in the Temp folder by the member's contents.
void WriteMember(clsRandom& source, const Member& member) {
    const fs::path target = TempFolder() / member.name;
    std::error_code ec;
    if (fs::is_directory(target, ec)) throw platform::RunTimeError(err::PathFileAccess);
    // Only a file the program made is written over (WorkingFolder.h): one of the folder's own names,
    // or a file someone else put there under the member's name, is left as it is.
    if (IsWorkingFolderOwnName(member.name)) throw platform::RunTimeError(err::BadFileName);
    const bool written = WriteAsMade(target.string(), [&] {
        // Take the old file's lock before replacing it: a program of ours that holds it is waited
        // for a few seconds at most. The lock is let go just before the rename, so the old file's
        // space is given back by the rename and not by a later close.
        clsRandom holder;
        std::error_code exists;
        if (fs::exists(target, exists)) holder.OpenFileReadOnly(target.string());
        // A link in the Temp folder is replaced, not followed: the member lands in the Temp folder.
        std::optional<platform::SafeFile> out;
        try {
            out.emplace(target, false);
        } catch (const platform::FileError& e) {
            throw OpeningError(e, target);
        }
        SeekTo(source, member.offset);
        out->CopyFrom(source.FileHandle(), member.size);
        if (holder.IsOpen()) holder.CloseFile();
        out->Commit(false);
    });
    if (!written) throw platform::RunTimeError(err::PathFileAccess);
}

// Removes every file that the program made in the Temp folder (WorkingFolder.h) and that a
// countdown would find under the member's name (the name itself, or the name but for letter
// case). A folder is left: it shows nothing; so is a file that the program did not make.
void RemoveStandIns(const std::string& name) {
    std::error_code ec;
    for (fs::directory_iterator it(TempFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path path = it->path();
        if (platform::EqualsIgnoreCase(path.filename().string(), name)) RemoveIfMade(path.string());
    }
}

void ShowUnreadable() {
    platform::MsgStyle style;
    style.icon = platform::MsgIcon::Information;
    platform::notifier().MsgBox(kUnreadableFileMessage, style);
}

// ---------------------------------------------------------------------------------------------
// Writer

struct Failure {
    long number;
    std::string description;
    bool folderNotWritable;
    bool told = false;  // the description is the whole text of the box
    int systemError = 0;             // the system's error code that caused it, when one did
    fs::path vanishedTemporary{};    // the temporary file that was gone when it was to be renamed
};

[[noreturn]] void Fail(long number, bool folder = false) {
    throw Failure{number, platform::StandardDescription(number), folder};
}

std::int64_t MemberSize(const fs::path& path) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (ec || !fs::is_regular_file(status)) return 0;
    const auto size = fs::file_size(path, ec);
    return ec ? 0 : static_cast<std::int64_t>(size);
}

// The count as its field's text; a count that does not fit the field fails the save.
std::string CountField(std::int64_t count, std::int64_t limit) {
    if (count < 0 || count > limit) Fail(err::Overflow);
    return std::to_string(count);
}

}  // namespace

std::string ByteArrayToString(const clsRandom::Bytes& bytes, std::int32_t length) {
    const std::size_t count = std::min(bytes.size(), static_cast<std::size_t>(std::max<std::int32_t>(length, 0)));
    return platform::DecodeTextFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), count));
}

namespace {

// A part that could not be put in the working folder, said as the save's boxes say it: which
// part, the folder, what is wrong with its disk when that is known; then the run time's error.
void TellUnpackFailure(const std::string& member, const platform::CaughtError& caught) {
    int systemError = 0;
    try {
        throw;
    } catch (const platform::FileError& e) {
        systemError = e.SystemError();
    } catch (...) {
    }
    const auto T = [](const char* text) { return platform::TranslateText(text); };
    const std::string folder = TempFolder().string();
    std::string text = T("A part of this countdown could not be put in the working folder:") + "\r\n    " + member +
                       "\r\n";
    if (caught.number == err::DiskFull || systemError == ENOSPC || systemError == EDQUOT) {
        text += T("The disk that holds this folder is full:") + "\r\n" + folder + "\r\n";
    } else if (systemError == EROFS) {
        text += T("The disk that holds this folder is read-only: nothing can be written on it:") + "\r\n" + folder +
                "\r\n";
    } else if (systemError == EIO || systemError == ENOTCONN || systemError == ENODEV || systemError == ENXIO ||
               systemError == ESTALE) {
        text += T("The disk that holds this folder cannot be read or written: it may have been removed, or be "
                  "failing:") +
                "\r\n" + folder + "\r\n";
    } else {
        text += T("The working folder:") + "\r\n" + folder + "\r\n";
    }
    text += T("The countdown shows without this part; its file still holds it.") + "\r\n\r\n";
    text += platform::StandardErrorText(kReaderLabel, caught.number, caught.description);
    platform::MsgStyle style;
    style.icon = platform::MsgIcon::Exclamation;
    platform::notifier().MsgBox(text, style);
}

}  // namespace

bool SplitTemplateFile(const std::string& sFileName, bool bSkip) {
    (void)bSkip;  // every member is written
    // What was unpacked before belongs to another template.
    ForgetOwnCopies();
    clsZTFileUtilities fileUtilities;
    if (!fileUtilities.FileExists(sFileName)) {
        platform::MsgStyle style;
        style.icon = platform::MsgIcon::Information;
        platform::notifier().MsgBox(kMissingFileMessage, style);
        return false;
    }

    clsRandom file;
    // Another program of ours may be writing it: wait a few seconds at most.
    platform::WaitUntil([&] { return !file.IsFileOpen(sFileName); }, clsRandom::LockWait());
    // A file we may not read is told in one box that says so, in place of the failed open's
    // report and the unreadable-file message after it.
    bool refused = false;
    if (!platform::Guarded(kReaderLabel, [&] {
            try {
                file.OpenFileReadOnly(sFileName);
            } catch (const platform::FileError& e) {
                refused = e.SystemError() == EACCES || e.SystemError() == EPERM;
                if (!refused) throw;
            }
        })) {
        ShowUnreadable();
        return false;
    }
    if (refused) {
        platform::MsgStyle style;
        style.icon = platform::MsgIcon::Exclamation;
        platform::notifier().MsgBox(std::string(kNoReadPermissionMessage) + "\r\n" + sFileName, style);
        return false;
    }

    Layout layout;
    try {
        layout = ReadLayout(file);
    } catch (const Unreadable&) {
        ShowUnreadable();
        return false;
    } catch (const std::exception&) {
        const auto caught = platform::CurrentError();
        platform::ShowStandardError(kReaderLabel, caught.number, caught.description);
        ShowUnreadable();
        return false;
    }

    // The working folder holds this countdown's parts only: what an earlier countdown left there
    // goes, so no file of another countdown stands in for a part this template does not pack.
    EmptyWorkingFolder();
    // A member's name that Temp holds for a file the program did not make: that file stays, and
    // this program unpacks into a private folder instead.
    const bool taken = std::any_of(layout.members.begin(), layout.members.end(), [](const Member& member) {
        const fs::path target = TempFolder() / member.name;
        std::error_code ec;
        return member.write && !IsWorkingFolderOwnName(member.name) &&
               fs::exists(fs::symlink_status(target, ec)) && !IsMadeHere(target.string());
    });
    if (taken) MoveToPrivateWorkingFolder();
    for (const Member& member : layout.members) {
        // A member without contents is no part: the countdown shows it as missing.
        const bool written = member.write && platform::RunStep([&] { WriteMember(file, member); },
                                                               [&](const platform::CaughtError& caught) {
                                                                   TellUnpackFailure(member.name, caught);
                                                               });
        if (written) NoteOwnCopy((TempFolder() / member.name).string());
        // A member that could not be unpacked shows nothing: no file of another countdown of that
        // name stands in for it, and the save takes it from the template file.
        if (!written) RemoveStandIns(member.name);
    }
    file.CloseFile();
    return true;
}

std::optional<std::string> TemplateRecordName(const std::string& sFileName) {
    try {
        clsRandom file;
        file.OpenFileReadOnly(sFileName);
        Layout layout = ReadLayout(file);
        file.CloseFile();
        return layout.members.front().name;
    } catch (...) {
        return std::nullopt;
    }
}

void AppendFileBytes(clsRandom& target, const std::string& sSource, const std::string& sSize) {
    if (!FieldIsWellFormed(sSize)) throw platform::RunTimeError(err::TypeMismatch);
    const std::int64_t size = FieldNumber(sSize).value_or(0);
    if (size == 0) return;
    clsRandom source;
    source.OpenFileReadOnly(sSource);
    target.CopyBytesFrom(source, size);
    source.CloseFile();
}

namespace {

// Where one member's bytes come from.
struct Piece {
    enum class From { Nothing, WorkingCopy, OpenedTemplate, Memory };
    std::string name;
    From from = From::Nothing;
    fs::path path;                        // WorkingCopy: the file in the Temp folder
    std::int64_t offset = 0;              // OpenedTemplate: where the member's bytes begin
    std::int64_t size = 0;
    const std::string* bytes = nullptr;   // Memory
    bool lost = false;  // neither a copy of this run's own nor readable from the opened template
};

// `count` bytes of the piece from `at` on (fewer when its source ends early).
std::string ReadPiece(const Piece& p, std::int64_t at, std::int64_t count, int templateFd) {
    if (p.from == Piece::From::Memory) return p.bytes->substr(static_cast<std::size_t>(at), static_cast<std::size_t>(count));
    std::string out(static_cast<std::size_t>(count), '\0');
    int fd = templateFd;
    std::int64_t position = p.offset + at;
    if (p.from == Piece::From::WorkingCopy) {
        fd = platform::OpenForReading(p.path);
        position = at;
    }
    if (fd < 0) return {};
    const ssize_t n = ::pread(fd, out.data(), out.size(), static_cast<off_t>(position));
    if (p.from == Piece::From::WorkingCopy) ::close(fd);
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

// Whether two pieces hold the same bytes.
bool SamePieceBytes(const Piece& a, const Piece& b, int templateFd) {
    if (a.size != b.size) return false;
    if (a.from == b.from && a.from == Piece::From::WorkingCopy && a.path == b.path) return true;
    if (a.from == b.from && a.from == Piece::From::OpenedTemplate && a.offset == b.offset) return true;
    constexpr std::int64_t kChunk = 64 * 1024;
    for (std::int64_t done = 0; done < a.size; done += kChunk) {
        const std::int64_t count = std::min(kChunk, a.size - done);
        const std::string x = ReadPiece(a, done, count, templateFd);
        if (static_cast<std::int64_t>(x.size()) != count || x != ReadPiece(b, done, count, templateFd)) return false;
    }
    return true;
}

// Whether two paths lead to one file; a path that leads nowhere is compared by its name.
bool SameTemplateFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) {
        const bool same = fs::equivalent(a, b, ec);
        if (!ec) return same;
    }
    const fs::path x = fs::weakly_canonical(a, ec);
    if (ec) return a == b;
    const fs::path y = fs::weakly_canonical(b, ec);
    return ec ? a == b : x == y;
}

// A system error code that says the disk itself failed or went away.
bool DiskCannotBeRead(int systemError) {
    return systemError == EIO || systemError == ENOTCONN || systemError == ENODEV || systemError == ENXIO ||
           systemError == ESTALE;
}

// The folder that holds the file, as the user would look for it.
std::string FolderOf(const fs::path& file) {
    const fs::path folder = file.parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// The box of a save that could not be made, in words: which file, what is wrong with its folder
// when that is known, and that the changes are not saved yet; then the run time's error text.
std::string SaveFailureText(const fs::path& target, const Failure& failure) {
    std::string text = platform::TranslateText("This countdown could not be saved in its file:") + "\r\n" +
                       target.string() + "\r\n";
    if (!failure.vanishedTemporary.empty()) {
        text += platform::TranslateText(
                    "The temporary file the save wrote beside it was removed before it could take the file's "
                    "place (by another program, or by another computer that shares this folder):") +
                "\r\n" + failure.vanishedTemporary.string() + "\r\n" +
                platform::TranslateText("The file is left as it was.") + "\r\n";
    } else if (failure.number == err::DiskFull || failure.systemError == ENOSPC || failure.systemError == EDQUOT) {
        text += platform::TranslateText("The disk that holds this folder is full:") + "\r\n" + FolderOf(target) + "\r\n";
    } else if (failure.systemError == EROFS) {
        text += platform::TranslateText("The disk that holds this folder is read-only: nothing can be written on it:") +
                "\r\n" + FolderOf(target) + "\r\n";
    } else if (DiskCannotBeRead(failure.systemError)) {
        text += platform::TranslateText(
                    "The disk that holds this folder cannot be read or written: it may have been removed, or be "
                    "failing:") +
                "\r\n" + FolderOf(target) + "\r\n";
    } else if (failure.folderNotWritable) {
        text += platform::TranslateText("This folder cannot be written:") + "\r\n" + FolderOf(target) + "\r\n";
    }
    text += platform::TranslateText("The changes to this countdown are not saved yet.") + "\r\n\r\n";
    text += platform::StandardErrorText(platform::ErrorLabel::None(), failure.number, failure.description);
    return text;
}

// What a member is to the user.
std::string MemberRole(int index) {
    switch (index) {
        case 1: return platform::TranslateText("the picture");
        case 2: return platform::TranslateText("the alarm sound");
        default: return platform::TranslateText("the logo");
    }
}

// The save's members that could not be kept, one a line.
std::string LostLines(const std::array<const Piece*, 3>& media) {
    std::string lines;
    for (std::size_t i = 0; i < media.size(); ++i)
        if (media[i]->lost) lines += "    " + MemberRole(static_cast<int>(i) + 1) + " \"" + media[i]->name + "\"\r\n";
    return lines;
}

bool Join(const std::string& sTemplateFileName, const std::string& sSpare1, const std::string& sSpare2,
          const std::string& sSpare3, const std::string& sCountdownFileName, const std::string& sImageFileName,
          const std::string& sAlarmFileName, const std::string& sLogoFileName, const MemberSources* sources) {
    if (sCountdownFileName.empty()) return false;

    platform::Progress& progress = platform::progress();
    progress.Show(kSavingCaption);
    progress.SetPercent(1);

    clsRandom original;  // holds the old file while it is replaced
    clsRandom opened;    // the template the countdown was opened from, read for its members
    std::optional<platform::SafeFile> target;
    bool written = false;
    fs::path path(sTemplateFileName);
    try {
        try {
            // The opened template's members, when the save is to take them from it.
            std::optional<Layout> openedLayout;
            if (sources != nullptr && !sources->sOpenedTemplate.empty()) {
                try {
                    opened.OpenFileReadOnly(sources->sOpenedTemplate);
                    openedLayout = ReadLayout(opened);
                } catch (...) {
                    openedLayout.reset();  // it cannot be read: what only it holds is lost
                }
            }
            const auto piece = [&](const std::string& name) {
                Piece p;
                p.name = name;
                if (name.empty()) return p;
                // The reader refuses a name that is no bare file name, that is not text or that
                // is longer than any file name: a file it would refuse is never made.
                const std::string bytes = platform::EncodeTextFile(name);
                if (!IsBareFileName(name) || !platform::IsValidUtf8(name) ||
                    static_cast<std::int64_t>(bytes.size()) > kMaxNameBytes)
                    Fail(err::BadFileName);
                const fs::path copy = platform::FindFileIgnoringCase(TempFolder() / name);
                const bool there = clsZTFileUtilities().FileExists(copy.string());
                // Without sources every copy in the Temp folder is packed; with them only a copy
                // of this run's own, and any other member comes from the opened template.
                if (sources == nullptr || (there && IsOwnCopy(copy.string()))) {
                    p.from = Piece::From::WorkingCopy;
                    p.path = copy;
                    if (there) p.size = MemberSize(copy);
                    return p;
                }
                if (!openedLayout) {
                    // What the program still holds of it (the picture on screen) is kept.
                    if (const std::string* held = sources->held ? sources->held(name) : nullptr) {
                        p.from = Piece::From::Memory;
                        p.bytes = held;
                        p.size = static_cast<std::int64_t>(held->size());
                        return p;
                    }
                    p.lost = true;
                    return p;
                }
                for (const Member& m : openedLayout->members) {
                    if (!platform::EqualsIgnoreCase(m.name, name)) continue;
                    p.from = Piece::From::OpenedTemplate;
                    p.offset = m.offset;
                    p.size = m.write ? m.size : 0;
                    return p;
                }
                return p;  // the template never held it: it stays without contents
            };
            Piece record;
            if (sources != nullptr && sources->record) {
                record.name = sCountdownFileName;
                if (!IsBareFileName(record.name) || !platform::IsValidUtf8(record.name) ||
                    static_cast<std::int64_t>(platform::EncodeTextFile(record.name).size()) > kMaxNameBytes)
                    Fail(err::BadFileName);
                record.from = Piece::From::Memory;
                record.bytes = &*sources->record;
                record.size = static_cast<std::int64_t>(record.bytes->size());
            } else {
                record = piece(sCountdownFileName);
            }
            const Piece image = piece(sImageFileName);
            const Piece alarm = piece(sAlarmFileName);
            const Piece logo = piece(sLogoFileName);
            const std::array<const Piece*, 3> media{&image, &alarm, &logo};
            // What could not be kept is never written over the template that still holds it.
            const std::string lost = LostLines(media);
            if (!lost.empty()) {
                if (SameTemplateFile(sTemplateFileName, sources->sOpenedTemplate)) {
                    // Said as it is: a file deleted since it was opened is not "left as it was".
                    std::error_code there;
                    const bool fileThere = fs::exists(fs::symlink_status(platform::LinkTarget(sTemplateFileName), there));
                    throw Failure{0,
                                  platform::TranslateText("This countdown could not be saved in its file:") + "\r\n" +
                                      sTemplateFileName + "\r\n" +
                                      platform::TranslateText(
                                          "These parts of it are neither in the working folder nor readable from that "
                                          "file any more, and saving would lose them:") +
                                      "\r\n" + lost +
                                      platform::TranslateText(fileThere ? "The file is left as it was."
                                                                        : "No file is there now, and none was written.") +
                                      " " + platform::TranslateText("The changes to this countdown are not saved yet."),
                                  false, true};
                }
                // Another file: the user is told what it cannot keep before it is written, and
                // chooses to write it without those parts or to try again (with the disk back, or
                // another file).
                platform::MsgStyle ask;
                ask.buttons = platform::MsgButtons::YesNo;
                ask.icon = platform::MsgIcon::Exclamation;
                ask.defaultButton = 2;
                const std::string question =
                    platform::TranslateText("These parts of this countdown cannot be kept: they are neither in the "
                                            "working folder nor readable from the file it was opened from:") +
                    "\r\n" + lost + "\r\n" + platform::TranslateText("Save it in") + "\r\n" + sTemplateFileName +
                    "\r\n" +
                    platform::TranslateText("without them? Choose No to try again (with the disk back, or in another "
                                            "file); nothing is written then.");
                if (platform::notifier().MsgBox(question, ask) != platform::MsgResult::Yes)
                    throw Failure{0, {}, false, true};
            }
            // Nor a file with two members of one name that are not one file: the members the
            // reader reads are the record, a named picture and sound (also of no bytes) and a logo
            // with contents. Names that find the same file pack the same bytes.
            std::vector<const Piece*> read{&record};
            for (const Piece* p : {&image, &alarm}) if (!p->name.empty()) read.push_back(p);
            if (!logo.name.empty() && logo.size > 0) read.push_back(&logo);
            std::vector<std::string> names;
            for (const Piece* p : read) names.push_back(p->name);
            const int templateFd = opened.IsOpen() ? opened.FileHandle() : -1;
            const auto same = [&](std::size_t i, std::size_t j) {
                return SamePieceBytes(*read[i], *read[j], templateFd);
            };
            if (NamesConflict(names, same)) Fail(err::BadFileName);
            clsZTFileUtilities titleUtilities;
            titleUtilities.setKestrinFileName(sCountdownFileName);
            const std::string title = titleUtilities.FileTitle();
            const auto length = [](const std::string& text) {
                return static_cast<std::int64_t>(platform::EncodeTextFile(text).size());
            };
            const std::array<std::string, 12> values = {
                sSpare1,
                sSpare2,
                sSpare3,
                CountField(length(title), kMaxTitle),
                CountField(record.size, kMaxCount),
                CountField(length(record.name), kMaxCount),
                CountField(image.size, kMaxCount),
                CountField(length(image.name), kMaxCount),
                CountField(alarm.size, kMaxCount),
                CountField(length(alarm.name), kMaxCount),
                CountField(logo.size, kMaxCount),
                CountField(length(logo.name), kMaxCount),
            };
            // The reader takes only blanks and digits in a header field.
            for (std::size_t i = 0; i < 3; ++i)
                if (!FieldIsWellFormed(PadField(values[i], kWidths[i]))) Fail(err::InvalidArgument);
            progress.SetPercent(10);

            // The new file is written beside the old one and takes its place only when whole.
            std::error_code ec;
            // Through a link to the file it leads to; one that was deleted is made there again.
            if (fs::is_symlink(path, ec)) path = platform::LinkTarget(path);
            const auto status = fs::status(path, ec);
            const bool replacing = fs::exists(status);
            if (fs::is_directory(status)) Fail(err::PathFileAccess);
            if (replacing) {
                if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) Fail(err::PermissionDenied);
                // The opened template, read for its members, holds the file already when it is
                // the one replaced.
                if (!opened.IsOpen() || !SameTemplateFile(path.string(), sources->sOpenedTemplate))
                    original.OpenFileReadOnly(path.string());
            }
            try {
                target.emplace(path);
            } catch (const platform::FileError& e) {
                const platform::RunTimeError opening = OpeningError(e, path);
                throw Failure{opening.Number(), opening.Description(), true, false, e.SystemError()};
            }

            // The header is Windows-1252 text; the title and each name follow the text rule
            // (Windows-1252 when every character fits, else UTF-8). An empty one has no bytes.
            const auto writeHeader = [&](const std::string& text) { target->Write(platform::Utf8ToCp1252(text)); };
            const auto write = [&](const std::string& text) { target->Write(platform::EncodeTextFile(text)); };
            const auto contents = [&](const Piece& p) {
                switch (p.from) {
                    case Piece::From::WorkingCopy: AppendMember(*target, p.path.string(), p.size); break;
                    case Piece::From::OpenedTemplate:
                        if (p.size > 0) {
                            SeekTo(opened, p.offset);
                            target->CopyFrom(opened.FileHandle(), p.size);
                        }
                        break;
                    case Piece::From::Memory: target->Write(*p.bytes); break;
                    case Piece::From::Nothing: break;
                }
            };
            for (std::size_t i = 0; i < values.size(); ++i) writeHeader(PadField(values[i], kWidths[i]));
            write(title);
            write(record.name);
            contents(record);
            progress.SetPercent(20);
            // A named part keeps its place also without contents (its file missing or empty):
            // its name with size 0, and no bytes after it. The reader takes such a member as no
            // part, so the countdown shows it as missing, as it did before the save.
            const auto member = [&](const Piece& p, int percent) {
                if (!p.name.empty()) {
                    write(p.name);
                    contents(p);
                }
                progress.SetPercent(percent);
            };
            member(image, 40);
            member(alarm, 60);
            member(logo, 80);

            const fs::path temporary = target->TemporaryPath();
            try {
                target->Commit(true);
            } catch (const platform::FileError& e) {
                // A folder that refuses the rename is a folder the user may not write to. A
                // temporary file that is not there to be renamed was removed from under the save
                // (by another program, or another machine that shares the folder).
                std::error_code gone;
                const bool vanished = e.SystemError() == ENOENT && !fs::exists(fs::symlink_status(temporary, gone));
                throw Failure{e.Number(), WithSystemReason(e), e.Number() == err::PermissionDenied, false,
                              e.SystemError(), vanished ? temporary : fs::path()};
            }
            progress.SetPercent(100);
            written = true;
        } catch (const Failure&) {
            throw;
        } catch (const platform::RunTimeError& e) {
            const auto* file = dynamic_cast<const platform::FileError*>(&e);
            const bool folder = file != nullptr && (file->SystemError() == EACCES || file->SystemError() == EROFS);
            throw Failure{e.Number(), WithSystemReason(e), sources != nullptr && folder, false,
                          file != nullptr ? file->SystemError() : 0};
        } catch (const std::exception&) {
            const auto caught = platform::CurrentError();
            throw Failure{caught.number, caught.description, false};
        }
    } catch (const Failure& failure) {
        target.reset();  // the new file goes; the old one stays
        std::string text;
        if (failure.told) {
            text = failure.description;
        } else if (sources != nullptr) {
            text = SaveFailureText(path, failure);
        } else {
            text = platform::StandardErrorText(platform::ErrorLabel::None(), failure.number, failure.description);
            text += "\r\n";
            text += kNotAllowedMessage;
            if (failure.folderNotWritable) {
                text += "\r\n";
                text += kNoWriteAccessMessage;
            }
        }
        // A save the user declined has nothing more to say.
        if (!(failure.told && text.empty())) {
            platform::MsgStyle style;
            if (sources != nullptr) style.icon = platform::MsgIcon::Exclamation;
            platform::notifier().MsgBox(text, style);
        }
    }
    if (original.IsOpen()) original.CloseFile();
    if (opened.IsOpen()) opened.CloseFile();
    progress.Close();
    return written;
}

}  // namespace

bool JoinTemplateFile(const std::string& sTemplateFileName, const std::string& sSpare1, const std::string& sSpare2,
                      const std::string& sSpare3, const std::string& sCountdownFileName,
                      const std::string& sImageFileName, const std::string& sAlarmFileName,
                      const std::string& sLogoFileName) {
    return Join(sTemplateFileName, sSpare1, sSpare2, sSpare3, sCountdownFileName, sImageFileName, sAlarmFileName,
                sLogoFileName, nullptr);
}

bool JoinTemplateFile(const std::string& sTemplateFileName, const std::string& sSpare1, const std::string& sSpare2,
                      const std::string& sSpare3, const std::string& sCountdownFileName,
                      const std::string& sImageFileName, const std::string& sAlarmFileName,
                      const std::string& sLogoFileName, const MemberSources& sources) {
    return Join(sTemplateFileName, sSpare1, sSpare2, sSpare3, sCountdownFileName, sImageFileName, sAlarmFileName,
                sLogoFileName, &sources);
}

}  // namespace orv::ModJoinsSkins
