#include "stores/ModJoinsSkins.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/ErrorBox.h"
#include "platform/FileLock.h"
#include "platform/Notifier.h"
#include "platform/RunTimeError.h"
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

testing::WriteStepHook& Hook() {
    static testing::WriteStepHook hook;
    return hook;
}
int gWriteStep = 0;

// Runs before every step of the writer that writes to the disk.
void WriteStep() {
    ++gWriteStep;
    if (Hook()) Hook()(gWriteStep);
}

fs::path TempFolder() { return fs::path(WorkingFolder()); }

// Removes a file if there is one to remove; an empty path names none.
void Unlink(const fs::path& p) {
    if (!p.empty()) ::unlink(p.c_str());
}

void Rename(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        const int error = errno;
        const long number = (error == EACCES || error == EPERM || error == EROFS) ? err::PermissionDenied
                            : error == ENOSPC                                     ? 61
                                                                                  : err::PathFileAccess;
        throw platform::RunTimeError(number, platform::StandardDescription(number) + "\r\nError " +
                                                 std::to_string(error) + "\r\n" + sSystemErrorText(error));
    }
}

void SyncFolder(const fs::path& folder) {
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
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

// Copies `size` bytes from the current position of `from` to the current position of `to`.
void CopyBytes(clsRandom& from, clsRandom& to, std::int64_t size, bool countSteps) {
    if (size <= 0) return;
    if (countSteps) WriteStep();
    to.CopyBytesFrom(from, size);
}

// ---------------------------------------------------------------------------------------------
// Reader

struct Member {
    std::string name;       // UTF-8
    std::int64_t offset = 0;  // of the contents
    std::int64_t size = 0;
    bool write = true;      // false: a sound without contents (only an old file is cleared)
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
    if (imageNameLength > 0) addMember(imageNameLength, imageSize, true);
    if (alarmNameLength > 0) addMember(alarmNameLength, alarmSize, alarmSize > 0);
    if (logoSize > 0) addMember(logoNameLength, logoSize, true);
    return layout;
}

// Replaces the target in the Temp folder by the member's contents.
void WriteMember(clsRandom& source, const Member& member) {
    const fs::path target = TempFolder() / member.name;
    std::error_code ec;
    if (fs::is_directory(target, ec)) throw platform::RunTimeError(err::PathFileAccess);
    // Take the old file's lock before replacing it: a program of ours that holds it is waited for a
    // few seconds at most. The lock is let go just before the rename, so the old file's space is
    // given back by the rename and not by a later close.
    clsRandom holder;
    if (fs::exists(target, ec)) holder.OpenFileReadOnly(target.string());

    if (!member.write) {
        // A sound without contents: only an old, non-empty file of that name goes.
        if (holder.IsOpen() && holder.FileLength() != 0) {
            holder.CloseFile();
            clsZTFileUtilities().ztKill(target.string());
        }
        return;
    }
    const fs::path temp = platform::TemporaryPathBeside(target);
    clsRandom out;
    try {
        out.OpenFile(temp.string(), true);
        SeekTo(source, member.offset);
        CopyBytes(source, out, member.size, false);
        out.CloseFile();
        if (holder.IsOpen()) holder.CloseFile();
        Rename(temp, target);
    } catch (...) {
        if (out.IsOpen()) out.CloseFile();
        Unlink(temp);
        throw;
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
    return platform::Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), count));
}

bool SplitTemplateFile(const std::string& sFileName, bool bSkip) {
    (void)bSkip;  // every member is written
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
    if (!platform::Guarded(kReaderLabel, [&] { file.OpenFileReadOnly(sFileName); })) {
        ShowUnreadable();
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

    for (const Member& member : layout.members) platform::Guarded(kReaderLabel, [&] { WriteMember(file, member); });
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
    CopyBytes(source, target, size, true);
    source.CloseFile();
}

bool JoinTemplateFile(const std::string& sTemplateFileName, const std::string& sSpare1, const std::string& sSpare2,
                      const std::string& sSpare3, const std::string& sCountdownFileName,
                      const std::string& sImageFileName, const std::string& sAlarmFileName,
                      const std::string& sLogoFileName) {
    if (sCountdownFileName.empty()) return false;

    platform::Progress& progress = platform::progress();
    progress.Show(kSavingCaption);
    progress.SetPercent(1);
    gWriteStep = 0;

    clsRandom original;  // holds the old file while it is replaced
    clsRandom target;
    fs::path temp;
    bool written = false;
    try {
        try {
            // The header values, worked out before anything is written.
            struct Piece {
                std::string name;
                fs::path path;
                std::int64_t size = 0;
            };
            const auto piece = [&](const std::string& name) {
                Piece p;
                p.name = name;
                if (name.empty()) return p;
                // The reader refuses a name that is no bare file name, that Windows-1252 cannot
                // hold or that is longer than any file name: a file it would refuse is never made.
                const std::string bytes = platform::Utf8ToCp1252(name);
                if (!IsBareFileName(name) || platform::Cp1252ToUtf8(bytes) != name ||
                    static_cast<std::int64_t>(bytes.size()) > kMaxNameBytes)
                    Fail(err::BadFileName);
                p.path = platform::FindFileIgnoringCase(TempFolder() / name);
                if (clsZTFileUtilities().FileExists(p.path.string())) p.size = MemberSize(p.path);
                return p;
            };
            const Piece record = piece(sCountdownFileName);
            const Piece image = piece(sImageFileName);
            const Piece alarm = piece(sAlarmFileName);
            const Piece logo = piece(sLogoFileName);
            clsZTFileUtilities titleUtilities;
            titleUtilities.setKestrinFileName(sCountdownFileName);
            const std::string title = titleUtilities.FileTitle();
            const auto length = [](const std::string& text) {
                return static_cast<std::int64_t>(platform::Utf8ToCp1252(text).size());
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
            fs::path path(sTemplateFileName);
            std::error_code ec;
            if (fs::is_symlink(path, ec)) path = fs::canonical(path);
            const auto status = fs::status(path, ec);
            const bool replacing = fs::exists(status);
            if (fs::is_directory(status)) Fail(err::PathFileAccess);
            if (replacing) {
                if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) Fail(err::PermissionDenied);
                original.OpenFileReadOnly(path.string());
            }
            temp = platform::TemporaryPathBeside(path);
            WriteStep();
            try {
                target.OpenFile(temp.string(), true);
            } catch (const platform::RunTimeError& e) {
                // Name the template file, not our temporary file, to the user.
                std::string description = e.Description();
                const std::string tempName = temp.string();
                if (const auto at = description.find(tempName); at != std::string::npos)
                    description.replace(at, tempName.size(), path.string());
                throw Failure{e.Number(), description, true};
            }
            if (replacing) (void)::fchmod(target.FileHandle(), static_cast<mode_t>(status.permissions()) & 07777);

            const auto write = [&](const std::string& text) {
                if (text.empty()) return;  // an empty title or name has no bytes
                WriteStep();
                target.WriteString(text);
            };
            for (std::size_t i = 0; i < values.size(); ++i) write(PadField(values[i], kWidths[i]));
            write(title);
            write(record.name);
            AppendFileBytes(target, record.path.string(), values[4]);
            progress.SetPercent(20);
            const auto member = [&](const Piece& p, const std::string& size, int percent) {
                if (!p.name.empty()) {
                    write(p.name);
                    AppendFileBytes(target, p.path.string(), size);
                }
                progress.SetPercent(percent);
            };
            member(image, values[6], 40);
            member(alarm, values[8], 60);
            member(logo, values[10], 80);

            WriteStep();
            target.Flush();
            WriteStep();
            target.CloseFile();
            WriteStep();
            try {
                Rename(temp, path);
            } catch (const platform::RunTimeError& e) {
                throw Failure{e.Number(), e.Description(), e.Number() == err::PermissionDenied};
            }
            temp.clear();
            SyncFolder(path.parent_path());
            progress.SetPercent(100);
            written = true;
        } catch (const Failure&) {
            throw;
        } catch (const std::exception&) {
            const auto caught = platform::CurrentError();
            throw Failure{caught.number, caught.description, false};
        }
    } catch (const Failure& failure) {
        if (target.IsOpen()) target.CloseFile();
        Unlink(temp);
        std::string text = platform::StandardErrorText(platform::ErrorLabel::None(), failure.number, failure.description);
        text += "\r\n";
        text += kNotAllowedMessage;
        if (failure.folderNotWritable) {
            text += "\r\n";
            text += kNoWriteAccessMessage;
        }
        platform::notifier().MsgBox(text, platform::MsgStyle{});
    }
    if (original.IsOpen()) original.CloseFile();
    progress.Close();
    return written;
}

namespace testing {
void setWriteStepHook(WriteStepHook hook) { Hook() = std::move(hook); }
}  // namespace testing

}  // namespace orv::ModJoinsSkins
