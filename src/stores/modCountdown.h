#pragma once
// The viewer's save-on-close sequence: copies the closing window's geometry into the countdown,
// writes the countdown record, rebuilds the template file from the record and the member files of
// the Temp folder, and records the template file as the last one opened.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace orv {
class clsCountdown;
}

namespace orv::modCountdown {

// The closing viewer window as the save sees it.
class SaveWindow {
public:
    virtual ~SaveWindow() = default;
    // Geometry in twips, as real numbers.
    virtual double Top() const = 0;
    virtual double Left() const = 0;
    virtual double Width() const = 0;
    virtual double Height() const = 0;
    // 0 normal, 1 minimized, 2 maximized.
    virtual std::int16_t WindowState() const = 0;
    virtual void setWindowState(std::int16_t iNewValue) = 0;
    // The window's own countdown (the same one the save is given); the template path is read
    // through it.
    virtual clsCountdown& Countdown() = 0;
    // Asks the user for another template file to save the countdown in, when its own template
    // file cannot be written or is kept for the other program that changed it: the path chosen,
    // or nullopt when the user cancels (the changes are then dropped, as the user chose). A
    // window that cannot ask answers nullopt.
    virtual std::optional<std::string> AskOtherTemplateFile(const std::string& sTemplateFileName) {
        (void)sTemplateFileName;
        return std::nullopt;
    }
    // The bytes of a part that the window still holds (the picture it shows, read whole as it was
    // shown), by the part's file name as the countdown names it; null when it holds none. A save
    // that can no longer read a part from the working folder or from the template it was opened
    // from packs these rather than lose the part.
    virtual const std::string* HeldPartBytes(const std::string& sFileName) const {
        (void)sFileName;
        return nullptr;
    }
};

// What a template file held when this program opened it (or last saved it): which file it was
// (the disk it is on and its number there), its size, its modification time and a digest of its
// bytes (read in pieces of a fixed size: see FileDigest.h). A file that is not there, or is no
// regular file, has no stamp. Stamps live only in memory.
struct TemplateStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uintmax_t size = 0;
    std::int64_t modified = 0;  // modification time, nanoseconds since 1970
    std::uint64_t digest = 0;
    bool operator==(const TemplateStamp&) const = default;
};
std::optional<TemplateStamp> TemplateStampOf(const std::string& sTemplateFileName);

// How what a template's name leads to now stands against what it led to when it was opened. The
// bytes decide: a file touched (a new time) or replaced by a copy of the same bytes is unchanged.
enum class TemplateChange {
    None,           // the bytes that were opened, in the same file or another (or a name never remembered)
    Changed,        // the file there holds other bytes: it was written, or another file put in its place
    OtherFile,      // the name goes through a link that now leads to another file, of other bytes
    Removed,        // nothing is there: the file was deleted or moved away
    FolderRemoved,  // the folder the name leads into is gone
    NotAFile,       // a folder (or a pipe, a device) stands in the file's place
    LinkLoop,       // the name is a loop of links that leads to no file
    DiskUnreadable, // the disk fails to give the file's bytes (an input/output error, a driver gone)
    DiskGone,       // the file's folder is on another disk than when it was opened: its disk was
                    // removed or unmounted, and the folder it was mounted on is left
};

// Remembers the template file as this program opens it: under the name it was opened by (made
// absolute, links not followed), the file that name led to and that file's stamp. The save asks
// before replacing it when the bytes the name leads to are no longer those opened: the file was
// written since (another viewer saved it), or the name leads to another file of other bytes. A
// file never remembered counts as unchanged.
void RememberOpenedTemplate(const std::string& sTemplateFileName);
TemplateChange ChangeSinceOpened(const std::string& sTemplateFileName);
bool ChangedSinceOpened(const std::string& sTemplateFileName);

namespace testing {
// Called before a template's bytes are read for its stamp; an answer other than 0 fails that read
// with that system error code (an input/output error of a failing disk). Null: no failure.
void setStampReadFailure(std::function<int(const std::string&)> failure);
}  // namespace testing

// Called by a viewer window's unload when its countdown is dirty and the window has been sized;
// bFlag is not read (the windows pass true). Each step that fails shows the standard error box
// ("CountdownSave ") and the next step follows.
// The record is built in memory and packed from there into the template file; its copy in the
// working folder is written too, but a working folder that cannot take it (a full disk) is no
// failure of the save. The other members come from the working folder only where the copy is
// this run's own, else from the template file that was opened (ModJoinsSkins::MemberSources).
// The user's work is not lost without asking:
// - When the template file holds other bytes than it did when it was opened, or its name (a link)
//   now leads to another file of other bytes, a box asks whether to replace that file (Yes) or to
//   keep it and save this countdown as another file (No, the default). A file only touched, or
//   replaced by a copy of the same bytes, is written without a question. Yes replaces only the file the question
//   named: when the name leads elsewhere again meanwhile, the question comes again. A file that
//   was deleted or moved away is asked about in those words (Yes saves it there again); a folder
//   that is gone, something that is no file in the file's place, or a disk that is gone (the
//   file's folder now lies on another disk: the bare folder a removed disk was mounted on) is
//   said so before the window asks for another file, and nothing is written there. So is a file
//   whose disk cannot be read (an input/output error): it is not taken for one changed by another
//   program.
// - When the template file cannot be written (after the writer's box, which names the file, a
//   full disk or a folder that cannot be written, and says the changes are not saved yet), or a
//   part of the countdown could not be kept in it (said in words), or the user keeps
//   the other file, the window asks for another file (AskOtherTemplateFile) until one is written
//   or the user cancels. The file written is the one stored as the last one opened.
void CountdownSave(clsCountdown& countdown, SaveWindow& window, bool bFlag);

}  // namespace orv::modCountdown
