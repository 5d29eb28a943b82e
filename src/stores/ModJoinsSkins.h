#pragma once
// Template files (.QC6): one file that carries a countdown record together with its event
// picture (or message list), alarm sound and advertiser logo.
//
// Layout: a 94-byte header of twelve fixed-width text fields (decimal numbers left-aligned and
// blank-filled, texts blank-filled), then the body with no padding and no terminators:
//   countdown title, record file name, record bytes,
//   [picture name, picture bytes]   when ImageNameLength > 0
//   [sound name, sound bytes]       when AlarmNameLength > 0
//   [logo name, logo bytes]         when LogoNameLength > 0 (read only when LogoSize > 0)
// The header is Windows-1252 text. The title and each name follow the text rule of
// platform/Text.h on their own: Windows-1252 when every character fits, else UTF-8; the header
// counts their bytes, so a name in UTF-8 is simply longer in bytes.
//
// The reader unpacks a template file into the Temp folder of the per-user data folder
// (support/WorkingFolder.h, normally gsAppDataPath + "/Temp"); the writer packs the members back
// into a template file (the closing save: see MemberSources).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/Text.h"
#include "support/clsRandom.h"

namespace orv::ModJoinsSkins {

inline constexpr int kHeaderSize = 94;

// The twelve header fields, each held as the text of its field (without its padding when read).
struct TemplateFileHeader {
    std::string Spare1;               // width 1
    std::string Spare2;               // width 9
    std::string Spare3;               // width 9
    std::string TitleLength;          // width 3
    std::string CountdownSize;        // width 9
    std::string CountdownNameLength;  // width 9
    std::string ImageSize;            // width 9
    std::string ImageNameLength;      // width 9
    std::string AlarmSize;            // width 9
    std::string AlarmNameLength;      // width 9
    std::string LogoSize;             // width 9
    std::string LogoNameLength;       // width 9
};

// The messages of the reader and the writer.
inline constexpr const char* kMissingFileMessage =
    "Warning. Chronelle file has been corrupted. Please Reinstall or ReCreate the Countdown.";
inline constexpr const char* kUnreadableFileMessage =
    "Warning. Chronelle file requested either has moved or has been deleted or the information is "
    "unreadable.";
inline constexpr const char* kNoReadPermissionMessage =
    "This Countdown file cannot be opened: you have no permission to read it.";
inline constexpr const char* kNotAllowedMessage = "You are not allowed to update or create this Countdown Template.";
inline constexpr const char* kNoWriteAccessMessage = "You may not have Write Access to the directory.";
inline constexpr const char* kSavingCaption = "Saving Countdown...";

// Unpacks the template file into the Temp folder; returns whether it could be read.
// - A missing file shows the missing-file message and returns false.
// - A file we have no permission to read shows one message that says so, with its path, and
//   returns false.
// - A file whose header fields are not all blanks and digits, whose record name length holds no
//   number, whose counts run past the end of the file, or whose member names are not bare file
//   names (empty, "/", "\", ":", control characters, "." or ".."), or two of whose members have
//   the same name but for letter case (names are found ignoring case) and not the same bytes,
//   shows the unreadable-file message, returns false and writes nothing. (Two members of one
//   name and the same bytes are one file that the countdown uses twice, as the writer packs it.)
// - Each member is written to a temporary file beside its target and renamed over it, so the
//   target ends up holding exactly the member and an interrupted unpack leaves the earlier file
//   whole. A member that cannot be written shows the standard error box ("SplitTemplateFile") and
//   the next member follows; no file of that name (but for letter case) stays in the Temp
//   folder then, so nothing of another countdown stands in for the member.
// - Once the file reads as a template, the working folder is emptied when this process holds it
//   (EmptyWorkingFolder): nothing of a countdown opened before stays to stand in for a part this
//   template does not pack. A picture or sound member of no bytes is no part and is not unpacked.
// - The members written are noted as this run's own copies (WorkingFolder.h); what an earlier
//   unpack noted is forgotten.
// Files held by the other program are waited for a few seconds at most (clsRandom::LockWait).
// bSkip: the callers pass false; every member is written.
bool SplitTemplateFile(const std::string& sFileName, bool bSkip);

// The name of the countdown record that the template file holds (its first member), read
// without unpacking anything and without a message; nullopt when the file cannot be read as a
// template file.
std::optional<std::string> TemplateRecordName(const std::string& sFileName);

// The block's bytes as text (by the text rule: UTF-8 or Windows-1252), at most `length` of them.
std::string ByteArrayToString(const clsRandom::Bytes& bytes, std::int32_t length);

// Builds the template file sTemplateFileName from the members in the Temp folder while the
// progress window (platform::progress()) shows "Saving Countdown..." at 1, 10, 20, 40, 60, 80
// and 100. Does nothing when sCountdownFileName is empty. A picture, sound or logo whose name is
// set but that has no contents (its file is missing or empty) keeps its place in the format: its
// name is written with size 0 and no bytes follow it (the reader takes it as no part). A member
// name that the reader would refuse (no bare file name, not text, longer than 255 bytes, the name
// of another member it reads but for letter case while the two names find different files) fails
// the save with error 52.
// The new file is written through platform::SafeFile (beside the old one, flushed to disk, renamed
// over it): when any step fails the old file stays untouched and one message tells (the standard error text, then
// kNotAllowedMessage, and kNoWriteAccessMessage when the folder cannot be written). Returns
// whether the template file was written.
bool JoinTemplateFile(const std::string& sTemplateFileName, const std::string& sSpare1, const std::string& sSpare2,
                      const std::string& sSpare3, const std::string& sCountdownFileName,
                      const std::string& sImageFileName, const std::string& sAlarmFileName,
                      const std::string& sLogoFileName);

// Where the closing save takes a countdown's members from. The template file is the source of
// truth for its members: a copy in the Temp folder is packed only when it is this run's own
// (support/WorkingFolder.h: unpacked whole from the template in this run, or written by this
// run); any other member is copied straight from the template the countdown was opened from, and
// one that template does not hold stays without contents, as it was.
// A member that is neither (no copy of this run's own, and the opened template cannot be read) is
// packed from the bytes the program still holds of it (`held`: the picture on show); one it does
// not hold is lost: the save refuses to write over the opened template and says in words which parts could
// not be kept and that the changes are not saved yet; a save to another file first names those
// parts and asks (Yes/No, default No) whether to write it without them: No writes nothing and
// shows nothing more (the caller offers another try).
// A save that fails names the file, says when its disk is full or its folder cannot be written,
// and that the changes are not saved yet, above the run time's error text.
struct MemberSources {
    std::string sOpenedTemplate;        // the template file the countdown was opened from
    std::optional<std::string> record;  // the record's bytes, packed in place of its Temp copy
    // The bytes the program still holds of a part by its name (null: none), packed when the part
    // can be read neither from a copy of this run's own nor from the opened template.
    std::function<const std::string*(const std::string&)> held;
};
bool JoinTemplateFile(const std::string& sTemplateFileName, const std::string& sSpare1, const std::string& sSpare2,
                      const std::string& sSpare3, const std::string& sCountdownFileName,
                      const std::string& sImageFileName, const std::string& sAlarmFileName,
                      const std::string& sLogoFileName, const MemberSources& sources);

// Appends sSize (decimal text) bytes of the file sSource at the target's current position.
// A failure reaches the caller.
void AppendFileBytes(clsRandom& target, const std::string& sSource, const std::string& sSize);

// A bare file name: not empty, no "/", "\", ":" or control character, not "." or "..".
using platform::IsBareFileName;


}  // namespace orv::ModJoinsSkins
