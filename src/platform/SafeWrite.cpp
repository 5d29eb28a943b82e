#include "platform/SafeWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Descriptor.h"
#include "platform/Machine.h"
#include "platform/RunTimeError.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

testing::WriteStepHook& Hook() {
    static testing::WriteStepHook hook;
    return hook;
}

// The process's id, asked of the system once and again in a forked child (a save needs it twice,
// and on some machines the call costs as much as a small write).
std::atomic<pid_t>& CachedProcessId() {
    static std::atomic<pid_t> pid{0};
    return pid;
}

void ReadProcessId() { CachedProcessId().store(::getpid(), std::memory_order_relaxed); }

pid_t ThisProcess() {
    static const bool watched = [] {
        ReadProcessId();
        (void)::pthread_atfork(nullptr, nullptr, &ReadProcessId);
        return true;
    }();
    (void)watched;
    return CachedProcessId().load(std::memory_order_relaxed);
}


// The target's name cut short so that a temporary name built on it always fits.
std::string_view ShortName(std::string_view name) { return name.substr(0, 40); }

// The start every temporary name of the file's has: "." + the file's short name + ".tmp-".
std::string TemporaryPrefix(std::string_view name) {
    std::string prefix = ".";
    prefix.append(ShortName(name)).append(".tmp-");
    return prefix;
}

// What follows the prefix: the machine, the process, and a part that makes the name unique.
std::string UniqueSuffix() {
    static std::atomic<unsigned long> counter{0};
    static const unsigned long seed = [] {
        std::random_device rd;
        return static_cast<unsigned long>(rd());
    }();
    const auto ticks = static_cast<unsigned long>(std::chrono::steady_clock::now().time_since_epoch().count());
    return ThisMachine() + "-" + std::to_string(static_cast<long>(ThisProcess())) + "-" +
           std::to_string(seed ^ ticks) + "-" + std::to_string(++counter);
}

std::string TemporaryName(std::string_view name) { return TemporaryPrefix(name) + UniqueSuffix(); }

bool AllDigits(std::string_view text, std::size_t longest) {
    return !text.empty() && text.size() <= longest &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// How old a temporary file of another machine (or of the older form, which names no machine) must
// be before it is taken for abandoned: no write of that machine's goes a day without writing.
constexpr std::time_t kPlainlyStale = 24 * 60 * 60;

// Whether a name after the prefix (as UniqueSuffix makes it, or in the older form without a
// machine) names a temporary file that its writer abandoned. Only this machine's writers are
// judged by their process; what another machine's writer, or one of the older form, left goes only
// once it has not been written for a day.
bool Abandoned(std::string_view rest, const struct stat& status) {
    // From the right: the counter, the unique number and the process; what is left names the
    // machine (its host part may hold '-'), or nothing in the older form "<pid>-<unique>-<counter>".
    std::string_view fields[3];
    std::string_view left = rest;
    for (int i = 0; i < 3; ++i) {
        const std::size_t dash = left.rfind('-');
        if (dash == std::string_view::npos) {
            if (i != 2) return false;
            fields[i] = left;
            left = {};
            break;
        }
        fields[i] = left.substr(dash + 1);
        left = left.substr(0, dash);
    }
    if (!AllDigits(fields[0], 20) || !AllDigits(fields[1], 20) || !AllDigits(fields[2], 10)) return false;
    const bool stale = std::time(nullptr) - status.st_mtime > kPlainlyStale;
    if (left.empty()) return stale;                                // the older form names no machine
    if (left.find('_') == std::string_view::npos) return false;  // no name of a machine
    const long pid = std::stol(std::string(fields[2]));
    if (pid <= 0) return false;
    switch (FateOf(left, pid)) {
        case ProcessFate::Gone: return true;
        case ProcessFate::OtherMachine: return stale;
        case ProcessFate::Running: return false;
    }
    return false;
}

// Removes the temporary files of the file `name` in the folder (a handle) that writers which are
// gone left behind (a writer killed in the middle). Only the user's own files of the safe write's
// pattern go, each removed by its name in the same folder the handle holds.
void RemoveOrphans(int folder, std::string_view name) {
    const std::string prefix = TemporaryPrefix(name);
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* entries = ::fdopendir(listing);
    if (entries == nullptr) {
        ::close(listing);
        return;
    }
    std::vector<std::string> abandoned;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view found = entry->d_name;
        if (found.size() <= prefix.size() || found.compare(0, prefix.size(), prefix) != 0) continue;
        struct stat status {};
        if (::fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) continue;
        if (Abandoned(found.substr(prefix.size()), status)) abandoned.emplace_back(found);
    }
    ::closedir(entries);
    for (const std::string& gone : abandoned) (void)::unlinkat(folder, gone.c_str(), 0);
}

// Whether an absolute path already has its lexically normal form: no empty, "." or ".." part.
bool IsPlainAbsolute(std::string_view text) {
    if (text.empty() || text.front() != '/') return false;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t next = text.find('/', at + 1);
        if (next == std::string_view::npos) next = text.size();
        const std::string_view part = text.substr(at + 1, next - at - 1);
        if (part.empty() || part == "." || part == "..") return false;
        at = next;
    }
    return true;
}

// The name a file is remembered by for the run: absolute and lexically normal. Empty when it
// cannot be made (the file is then treated as never written before).
std::string RunKey(const fs::path& target) {
    if (IsPlainAbsolute(target.native())) return target.native();
    std::error_code ec;
    const fs::path absolute = target.is_absolute() ? target : fs::absolute(target, ec);
    if (ec) return {};
    return absolute.lexically_normal().string();
}

// What this run knows of the files it has written. A forked child is a run of its own and starts
// knowing nothing.
class RunMemory {
public:
    struct File {
        // The temporary name the last write of the file used: free again once that write ended.
        // Reusing it keeps a folder from gathering a new name at every save (in a memory file
        // system's large folder each new name costs as much again as the write).
        std::string temporary;
        // Whether a temporary file made and written beside the file with these permissions was
        // seen to keep them whole (nothing taken away by the creation mask, the folder's default
        // access list, or the system as the data was written).
        bool modeSeen = false;
        mode_t mode = 0;
        bool modeKept = false;
    };

    // What is known of the file; first is set when this is the run's first safe write of it. Only
    // that write looks through the folder for what killed writers left: listing a large folder
    // costs milliseconds, and a file saved once a second would pay that at every save.
    File Recall(const std::string& key, bool& first) {
        first = true;
        if (key.empty()) return {};
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto [it, inserted] = Files().try_emplace(key);
        first = inserted;
        return it->second;
    }
    void Remember(const std::string& key, const File& file) {
        if (key.empty()) return;
        const std::lock_guard<std::mutex> lock(mutex_);
        Files()[key] = file;
    }

private:
    std::unordered_map<std::string, File>& Files() {
        if (owner_ != ThisProcess()) {
            files_.clear();
            owner_ = ThisProcess();
        }
        return files_;
    }
    std::mutex mutex_;
    pid_t owner_ = 0;
    std::unordered_map<std::string, File> files_;
};

RunMemory& Run() {
    static RunMemory memory;
    return memory;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Whether the user may follow a link (its own status, as its handle gives it): only a link of the
// user's own or of the system's (root's). Anyone who can put a link in a folder the user writes to
// could point it at any file of the user's.
bool MayFollow(const struct stat& link) { return link.st_uid == ::geteuid() || link.st_uid == 0; }

[[noreturn]] void RefuseLink(const fs::path& link, const char* what) {
    throw FileError(err::PermissionDenied, EACCES,
                    link.string() + " is a link that another user made, so it is not followed and nothing was " +
                        what + ".");
}

// The parts of a path, its root left out, pushed so that the first part is the last element.
void PushParts(const fs::path& path, std::vector<std::string>& parts) {
    std::vector<std::string> found;
    for (const fs::path& part : path.relative_path()) found.push_back(part.string());
    parts.insert(parts.end(), found.rbegin(), found.rend());
}

// A path walked by handle: every folder on the way opened relative to the one before without
// following a link, every link resolved here (and followed only when MayFollow allows it), so that
// nothing changed on the way afterwards (a folder exchanged for a link) moves the final folder.
struct Walk {
    Descriptor folder;  // the final folder (opened for its path only); invalid when one on the way is missing
    int missing = 0;    // why the folder is missing (ENOENT, ENOTDIR, ELOOP)
    std::string name;   // the final name in that folder
    fs::path text;      // the path as walked: absolute and lexically normal
    bool followed = false;  // whether a link at the final name was followed
};

constexpr int kLongestChain = 40;  // the kernel gives up on a chain of links this long too

// Walks the path. A link at the final name is followed when followLast is set (as far as the chain
// goes; the last link reached is the final name of a chain too long to follow); a link on the way
// that may not be followed throws 70 naming it, with `what` saying what was not done.
Walk WalkPath(const fs::path& path, bool followLast, const char* what) {
    Walk walk;
    std::error_code ec;
    const fs::path absolute = path.is_absolute() ? path : fs::absolute(path, ec);
    if (ec) {
        walk.missing = ENOENT;
        walk.text = path;
        return walk;
    }
    std::vector<std::string> left;  // the parts still to walk, the next one last
    PushParts(absolute, left);
    Descriptor at(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    fs::path text = absolute.root_path();
    const auto keepRest = [&] {
        for (; !left.empty(); left.pop_back()) text /= left.back();
    };
    int hops = 0;
    while (!left.empty()) {
        std::string part = std::move(left.back());
        left.pop_back();
        const bool last = left.empty();
        if (part.empty() || (part == "." && !last)) continue;
        if (last && (part == "." || part == "..")) {
            walk.name = part;  // the folder itself (or its parent): no file to replace
            break;
        }
        if (part == "..") {
            Descriptor up(::openat(at.Get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!up.Valid()) {
                walk.missing = errno;
                keepRest();
                walk.text = text.lexically_normal();
                return walk;
            }
            at = std::move(up);
            text = text.parent_path();
            continue;
        }
        Descriptor next(::openat(at.Get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat status {};
        if (next.Valid() && ::fstat(next.Get(), &status) != 0) next.Reset();
        if (!next.Valid()) {
            const int error = errno;
            text /= part;
            if (last) {
                walk.name = std::move(part);  // not there (yet): the write makes it
                break;
            }
            walk.missing = error == ENOENT || error == ENOTDIR ? error : ENOENT;
            keepRest();
            walk.text = text.lexically_normal();
            return walk;
        }
        if (S_ISLNK(status.st_mode) && (!last || followLast) && hops < kLongestChain) {
            if (!MayFollow(status)) RefuseLink(text / part, what);
            char buffer[PATH_MAX];
            const ssize_t size = ::readlinkat(next.Get(), "", buffer, sizeof buffer);
            if (size > 0 && static_cast<std::size_t>(size) < sizeof buffer) {
                ++hops;
                if (last) walk.followed = true;
                const fs::path leadsTo(std::string(buffer, static_cast<std::size_t>(size)));
                if (leadsTo.is_absolute()) {
                    at = Descriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                    text = leadsTo.root_path();
                }
                PushParts(leadsTo, left);
                continue;
            }
        }
        if (last) {
            text /= part;
            walk.name = std::move(part);
            break;
        }
        if (!S_ISDIR(status.st_mode)) {
            walk.missing = S_ISLNK(status.st_mode) ? ELOOP : ENOTDIR;
            text /= part;
            keepRest();
            walk.text = text.lexically_normal();
            return walk;
        }
        at = std::move(next);
        text /= part;
    }
    if (walk.name.empty()) walk.name = ".";
    walk.folder = std::move(at);
    walk.text = text.lexically_normal();
    return walk;
}

}  // namespace

const char* WriteStepName(WriteStep step) {
    switch (step) {
        case WriteStep::Open: return "open";
        case WriteStep::Write: return "write";
        case WriteStep::Flush: return "flush";
        case WriteStep::Close: return "close";
        case WriteStep::Rename: return "rename";
    }
    return "?";
}

void RemoveAbandonedTemporaries(const fs::path& target) {
    try {
        const Walk walk = WalkPath(target, true, "removed");
        if (walk.folder.Valid()) RemoveOrphans(walk.folder.Get(), walk.name);
    } catch (const FileError&) {
        // a link this user does not follow leads to nothing of theirs to clean
    }
}

fs::path TemporaryPathBeside(const fs::path& target) {
    // Built as text: the folder part of the target as it is written, then the temporary's name.
    const std::string& text = target.native();
    const std::size_t slash = text.rfind('/');
    std::string name = slash == std::string::npos ? std::string("./") : text.substr(0, slash + 1);
    name.append(TemporaryName(std::string_view(text).substr(slash + 1)));
    return fs::path(std::move(name));
}

fs::path LinkTarget(const fs::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    return WalkPath(path, true, "written").text;
}

int OpenForReading(const fs::path& path) {
    Walk walk;
    try {
        walk = WalkPath(path, true, "read");
    } catch (const FileError&) {
        errno = EACCES;
        return -1;
    }
    if (!walk.folder.Valid()) {
        errno = walk.missing == 0 ? ENOENT : walk.missing;
        return -1;
    }
    // A device is not even opened (opening one may do something); what the name holds by the time
    // of the open is judged again on the open handle.
    struct stat status {};
    if (::fstatat(walk.folder.Get(), walk.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))) {
        errno = EINVAL;
        return -1;
    }
    Descriptor file(::openat(walk.folder.Get(), walk.name.c_str(),
                             O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (!file.Valid()) return -1;
    if (::fstat(file.Get(), &status) != 0) return -1;
    if (!S_ISREG(status.st_mode)) {
        errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    const int flags = ::fcntl(file.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return -1;
    return file.Release();
}

SafeFile::SafeFile(const fs::path& given, bool followLink, Replaceable replaceable) {
    if (given.empty() || !given.has_filename()) throw FileError(err::BadFileName, 0);
    // The path is walked by handle once; from here on the final folder is reached only through its
    // handle, whatever is renamed on the way meanwhile.
    Walk walk = WalkPath(given, followLink, "written");
    target_ = walk.followed ? walk.text : given;
    if (!walk.folder.Valid()) {
        if (walk.missing == ELOOP) throw FileError(err::PathFileAccess, ELOOP);
        throw FileError(err::PathNotFound, walk.missing == 0 ? ENOENT : walk.missing);
    }
    // One look at the target: a link, a folder, a file (whose owner and permissions decide the new
    // one's) or nothing.
    struct stat old {};
    const bool known = ::fstatat(walk.folder.Get(), walk.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    // A chain that ends in a loop, or too long to follow, is no file to replace.
    if (known && S_ISLNK(old.st_mode) && followLink) throw FileError(err::PathFileAccess, ELOOP);
    if (known && S_ISDIR(old.st_mode)) throw FileError(err::PathFileAccess, EISDIR);
    if (known && replaceable == Replaceable::OnlyARegularFile && !S_ISREG(old.st_mode))
        throw FileError(err::PathFileAccess, 0);
    replacing_ = known;
    folder_ = walk.folder.Release();
    name_ = std::move(walk.name);
    // A replaced file of the user's own keeps its permissions: the temporary file is made with
    // them, and they are set again after the data only where that was seen to take some away. A
    // new file, or one that replaces another user's file, gets the user's own: 0666 less the mask.
    keepMode_ = replacing_ && S_ISREG(old.st_mode) && old.st_uid == ::geteuid();
    mode_ = old.st_mode & 07777;
    try {
        Open();
    } catch (...) {
        Abandon();
        throw;
    }
}

void SafeFile::Open() {
    Step(WriteStep::Open);
    key_ = RunKey(target_);
    bool first = false;
    const RunMemory::File before = Run().Recall(key_, first);
    if (first) RemoveOrphans(folder_, name_);
    modeKnown_ = before.modeSeen && before.mode == mode_;
    modeKept_ = before.modeKept;
    const mode_t createMode = keepMode_ ? static_cast<mode_t>(mode_ & 0777) : mode_t{0666};
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    std::string name = before.temporary.empty() ? TemporaryName(name_) : before.temporary;
    fd_ = ::openat(folder_, name.c_str(), kFlags, createMode);
    if (fd_ < 0 && errno == EEXIST && !before.temporary.empty()) {
        // The name of the last write is taken (the same file written in another thread): a fresh one.
        name = TemporaryName(name_);
        fd_ = ::openat(folder_, name.c_str(), kFlags, createMode);
    }
    if (fd_ < 0) RaiseSystemError(errno, target_);  // the constructor abandons the write
    tempName_ = name;
    const std::string& text = target_.native();
    const std::size_t slash = text.rfind('/');
    temp_ = (slash == std::string::npos ? std::string("./") : text.substr(0, slash + 1)) + name;
    if (first || name != before.temporary) {
        RunMemory::File after = before;
        after.temporary = std::move(name);
        Run().Remember(key_, after);
    }
}

SafeFile::~SafeFile() { Abandon(); }

void SafeFile::Abandon() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!finished_ && !tempName_.empty() && folder_ >= 0) ::unlinkat(folder_, tempName_.c_str(), 0);
    finished_ = true;
    if (folder_ >= 0) ::close(folder_);
    folder_ = -1;
}

void SafeFile::Step(WriteStep step) {
    if (finished_) throw FileError(err::PathFileAccess, 0);  // a write that already ended
    if (!Hook()) return;
    try {
        Hook()(step, target_);
    } catch (...) {
        Abandon();
        throw;
    }
}

void SafeFile::Fail(int systemError) {
    Abandon();
    RaiseSystemError(systemError, target_);
}

void SafeFile::Write(std::string_view bytes) {
    if (bytes.empty()) return;
    Step(WriteStep::Write);
    if (!WriteAll(fd_, bytes.data(), bytes.size())) Fail(errno);
}

void SafeFile::CopyFrom(int sourceFd, std::int64_t count) {
    if (count <= 0) return;
    Step(WriteStep::Write);
    const CopyOutcome outcome = CopyDescriptorBytes(sourceFd, fd_, count);
    switch (outcome.kind) {
        case CopyOutcome::Done: return;
        case CopyOutcome::SourceEnded:
            Abandon();
            throw FileError(err::InputPastEnd, 0);
        case CopyOutcome::ReadFailed:
            Abandon();
            throw FileError(err::PathFileAccess, outcome.systemError);
        case CopyOutcome::WriteFailed: Fail(outcome.systemError);
    }
}

void SafeFile::KeepMode() {
    // After the data: an unprivileged write clears a set-group-id bit that was set before it.
    if (!keepMode_ || finished_) return;
    if (modeKnown_) {
        if (!modeKept_) (void)::fchmod(fd_, mode_);
        return;
    }
    struct stat made {};
    const bool kept = ::fstat(fd_, &made) == 0 && (made.st_mode & 07777) == mode_;
    if (!kept) (void)::fchmod(fd_, mode_);
    bool first = false;
    RunMemory::File memory = Run().Recall(key_, first);
    memory.modeSeen = true;
    memory.mode = mode_;
    memory.modeKept = kept;
    Run().Remember(key_, memory);
}

void SafeFile::Commit(bool flushToDisk) {
    KeepMode();
    if (flushToDisk) {
        Step(WriteStep::Flush);
        if (::fsync(fd_) != 0) Fail(errno);
    }
    Step(WriteStep::Close);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail(errno);
    Step(WriteStep::Rename);
    if (::renameat(folder_, tempName_.c_str(), folder_, name_.c_str()) != 0) {
        const int error = errno;
        Abandon();
        throw FileError(error == EISDIR ? err::PathFileAccess : ErrorNumberOf(error, target_), error);
    }
    finished_ = true;
    if (flushToDisk) {
        const Descriptor folder(::openat(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.Valid()) (void)::fsync(folder.Get());
    }
    Abandon();  // closes the folder's handle
}

void WriteFileAtomic(const fs::path& path, std::string_view bytes, bool flushToDisk, Replaceable replaceable) {
    SafeFile file(path, true, replaceable);
    file.Write(bytes);
    file.Commit(flushToDisk);
}

CopyOutcome CopyDescriptorBytes(int fromFd, int toFd, std::int64_t count) {
    std::int64_t left = count;
    // The kernel copies whole pages fastest; when the two positions sit at different places
    // within a page (a member inside a template file), a plain buffered copy is quicker.
    constexpr off_t kPage = 4096;
    const off_t from = ::lseek(fromFd, 0, SEEK_CUR);
    const off_t to = ::lseek(toFd, 0, SEEK_CUR);
    bool inKernel = from >= 0 && to >= 0 && (from % kPage) == (to % kPage);
    while (left > 0 && inKernel) {
        const auto piece = static_cast<std::size_t>(std::min<std::int64_t>(left, std::int64_t{1} << 30));
        const ssize_t n = ::copy_file_range(fromFd, nullptr, toFd, nullptr, piece, 0);
        if (n > 0) {
            left -= n;
            continue;
        }
        if (n == 0) return {CopyOutcome::SourceEnded, 0};
        const int error = errno;
        if (error == EINTR) continue;
        // Files the system cannot copy between (other file systems, special files) take the long way.
        if (error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EBADF ||
            error == ETXTBSY) {
            inKernel = false;
            break;
        }
        return {CopyOutcome::WriteFailed, error};
    }
    if (left <= 0) return {};
    std::vector<char> buffer(static_cast<std::size_t>(std::min<std::int64_t>(left, std::int64_t{1} << 20)));
    while (left > 0) {
        const auto want = static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(buffer.size())));
        const ssize_t n = ::read(fromFd, buffer.data(), want);
        if (n < 0) {
            if (errno == EINTR) continue;
            return {CopyOutcome::ReadFailed, errno};
        }
        if (n == 0) return {CopyOutcome::SourceEnded, 0};
        if (!WriteAll(toFd, buffer.data(), static_cast<std::size_t>(n))) return {CopyOutcome::WriteFailed, errno};
        left -= n;
    }
    return {};
}

namespace testing {
void setWriteStepHook(WriteStepHook hook) { Hook() = std::move(hook); }
}  // namespace testing

}  // namespace platform
