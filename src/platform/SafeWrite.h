#pragma once
// The one safe way this program replaces a file, in the shape of Qt's QSaveFile: a temporary file
// is opened beside the target, written, flushed to disk where the file needs it, and renamed over
// the target. Whatever fails, or is abandoned, removes the temporary file and leaves the target
// as it was; a reader sees the old file or the new one, never a mixture. Every writer of the
// user's files goes through it.
//
// A writer that was killed leaves its temporary file behind (nothing can remove it then): a
// process's first safe write of the same file removes those of writers that are gone. Later writes
// of that file in the same process do not look through the folder again, so a save costs the same
// in a folder of many files as in an empty one.
//
// A write follows a link only when the link is the user's own or the system's (root's), wherever
// it is: a link that another user made (in /tmp, in a group's shared folder, in a folder of theirs
// the user may write) could lead anywhere among the user's files. That holds for every link on the
// way, the target's own chain and the folders'; another is refused with 70, its description naming
// the link, and nothing is written.
//
// The path is walked by handle: each folder on the way is opened relative to the one before
// without following a link, the links on the way are resolved here (and checked as above), and
// the temporary file is made, written, renamed and the folder flushed relative to the final
// folder's handle. A folder exchanged for a link while the write goes on changes nothing of where
// the bytes go. The removal of abandoned temporary files goes through the same kind of handle.
//
// A file the write makes gets the user's own permissions (0666 less the creation mask); a replaced
// file keeps its permissions only when it is the user's own, otherwise it too gets the user's own.
// The permissions are set once the data is written, as the system takes a set-group-id bit away
// from a file that a process without the right to keep it writes.
//
// A temporary file's name says which machine and which process made it
// (".<name>.tmp-<machine>-<pid>-..."): a writer gone from this machine is known by its process; a
// temporary of another machine's (one home reached from several machines), or of the older form
// that names no machine, is taken for abandoned only once it has not been written for a day.
//
// A file saved every second pays for little beyond the write and the rename: one look at the
// target per save (what it is, its owner and its permissions) and one open and look at each part
// of its path. The kept permissions are given to the temporary file as it is made; they are set
// again after the data only where the process's file creation mask (or the folder's default access
// list, or the system as the data was written) was seen to take some of them away. That is
// remembered per file and permissions for the run (the program never changes its creation mask),
// and so is the temporary name, which the next save of the file uses again once it is free.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The steps of a safe write, in their order. Write comes once for every piece written.
enum class WriteStep { Open, Write, Flush, Close, Rename };
const char* WriteStepName(WriteStep step);

// What a safe write may replace. A folder is never replaced.
enum class Replaceable {
    AnyButAFolder,     // a file, or a pipe, socket or device of that name
    OnlyARegularFile,  // a file; anything else of that name is refused with 75 and left alone
};

// The file a link leads to, followed link by link, also when that file is not there (a link whose
// file was deleted leads to the name the file had, where a save makes it again). A path that is no
// link comes back as it is; the folders on the way are resolved where they exist. A loop of links
// (or a chain too long to be followed) ends at the last link reached. A link on the way that the
// user may not follow (another user's) throws FileError 70 naming it.
std::filesystem::path LinkTarget(const std::filesystem::path& path);

class SafeFile {
public:
    // Opens a fresh temporary file beside the target. A target that is a link is followed (the file
    // it points at is replaced or, gone, made again; the link stays) unless followLink is false
    // (the link itself is replaced). Throws FileError: 52 for an empty name, 70 for a link on the way
    // that may not be followed (see above), 76 for a missing folder, 75 for a folder
    // (or, with OnlyARegularFile, anything but a file) in the target's place, and the mapped
    // number of a failed open.
    explicit SafeFile(const std::filesystem::path& target, bool followLink = true,
                      Replaceable replaceable = Replaceable::AnyButAFolder);
    // Abandons the write unless it was committed.
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // Appends bytes. An empty piece writes nothing and is no step.
    void Write(std::string_view bytes);
    // Appends count bytes read from the descriptor's current position (moving it on). A source that
    // ends early fails with 62.
    void CopyFrom(int sourceFd, std::int64_t count);
    // Flushes to disk when asked, closes and renames over the target (a replaced file of the user's
    // own keeps its permissions). Afterwards the object is done.
    void Commit(bool flushToDisk);
    // Removes the temporary file; the target stays as it was. Never throws.
    void Abandon() noexcept;

    // The file that is replaced (a followed link resolved).
    const std::filesystem::path& Target() const { return target_; }
    const std::filesystem::path& TemporaryPath() const { return temp_; }
    // Whether a file of the target's name was there when the write began.
    bool Replacing() const { return replacing_; }

private:
    void Open();
    void KeepMode();
    void Step(WriteStep step);
    [[noreturn]] void Fail(int systemError);

    std::filesystem::path target_;
    std::filesystem::path temp_;
    int folder_ = -1;        // the final folder, walked to by handle
    std::string name_;       // the target's name in it
    std::string tempName_;   // the temporary file's name in it
    std::string key_;        // the name the run remembers the file by
    unsigned mode_ = 0;      // the replaced file's permissions
    bool keepMode_ = false;  // whether they are kept
    bool modeKnown_ = false; // whether an earlier write of this run saw what becomes of them
    bool modeKept_ = false;  // ... and they stayed whole
    int fd_ = -1;
    bool replacing_ = false;
    bool finished_ = false;
};

// Replaces a file whole with the bytes through a SafeFile. On failure the old file stays and a
// FileError carries the run time's number.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, bool flushToDisk = true,
                     Replaceable replaceable = Replaceable::AnyButAFolder);

// Removes the temporary files that safe writes of the target (a link followed, as a write follows
// it) left behind when their process was killed: only names of the safe write's own pattern
// whose process is gone. A temporary file of a process that still runs is left alone.
void RemoveAbandonedTemporaries(const std::filesystem::path& target);

// A fresh, unused name for a temporary file in the same folder as target (hidden, starting with
// target's own name, then ".tmp-", this machine's name and the writing process's id).
std::filesystem::path TemporaryPathBeside(const std::filesystem::path& target);

// Opens a file that a user or another user may name or replace, for reading: the path is walked
// as a write walks it (another user's link refused), the file is opened without blocking and
// without following a link at its name, and kept only when the open handle shows a regular file
// (a FIFO, a device, a socket or a folder never makes the program wait or read from it). Returns
// the descriptor (close-on-exec, reads blocking as usual) or -1 with errno set: EACCES for a
// refused link, EISDIR for a folder, EINVAL for anything else that is no regular file, or the
// open's own error.
int OpenForReading(const std::filesystem::path& path);

// Copies count bytes from one descriptor's current position to another's. The kernel copies
// where it can; otherwise the bytes pass through a buffer.
struct CopyOutcome {
    enum Kind { Done, SourceEnded, ReadFailed, WriteFailed } kind = Done;
    int systemError = 0;
};
CopyOutcome CopyDescriptorBytes(int fromFd, int toFd, std::int64_t count);

namespace testing {
// Called before every step of every safe write, with the step and the target. Whatever it throws
// fails that step (the write is then abandoned and the exception reaches the writer); a hook may
// also end the process there to show what a crash leaves. Null: no hook.
using WriteStepHook = std::function<void(WriteStep step, const std::filesystem::path& target)>;
void setWriteStepHook(WriteStepHook hook);
}  // namespace testing

}  // namespace platform
