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
// A write follows a link only where the kernel would let the user follow it: a link in a folder
// that others can write (a sticky or a world-writable one, such as /tmp) is followed only when it
// is the user's own (or its folder's owner's). That holds for every link on the way, the target's
// own chain and the folders'; another is refused with 70, its description naming the link, and
// nothing is written. The write does the check itself, as it resolves the links itself.
//
// A file the write makes gets the user's own permissions (0666 less the creation mask); a replaced
// file keeps its permissions only when it is the user's own, otherwise it too gets the user's own.
//
// A file saved every second pays for little beyond the write and the rename: one look at the
// target per save (what it is, its owner and its permissions) and one at each part of its folder's
// path. The kept permissions are given to the temporary file as it is made; they are set again
// afterwards only where the process's file creation mask (or the folder's default access list)
// was seen to take some of them away. That is remembered per file and permissions for the run
// (the program never changes its creation mask), and so is the temporary name, which the next
// save of the file uses again once it is free.
#include <cstdint>
#include <filesystem>
#include <functional>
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
// user may not follow (another user's, in a folder that others can write) throws FileError 70
// naming it.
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
    void Step(WriteStep step);
    [[noreturn]] void Fail(int systemError);

    std::filesystem::path target_;
    std::filesystem::path temp_;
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
// target's own name, then ".tmp-" and the writing process's id).
std::filesystem::path TemporaryPathBeside(const std::filesystem::path& target);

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
