#include "platform/SafeWrite.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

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

// The start every temporary name of the target's has: "." + the target's short name + ".tmp-".
std::string TemporaryPrefix(const fs::path& target) {
    const std::string name = target.filename().string();
    std::string prefix = ".";
    prefix.append(ShortName(name)).append(".tmp-");
    return prefix;
}

std::string UniqueSuffix() {
    static std::atomic<unsigned long> counter{0};
    static const unsigned long seed = [] {
        std::random_device rd;
        return static_cast<unsigned long>(rd());
    }();
    const auto ticks = static_cast<unsigned long>(std::chrono::steady_clock::now().time_since_epoch().count());
    return std::to_string(static_cast<long>(ThisProcess())) + "-" + std::to_string(seed ^ ticks) + "-" +
           std::to_string(++counter);
}

// Removes the temporary files of this target that writers which are gone left behind (a writer
// killed in the middle). A temporary of a process that still runs is left alone.
void RemoveOrphans(const fs::path& folder, const fs::path& target) {
    const std::string prefix = TemporaryPrefix(target);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        const std::size_t dash = rest.find('-');
        if (dash == std::string::npos || dash == 0 || dash > 10) continue;
        if (!std::all_of(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(dash),
                         [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const long pid = std::stol(rest.substr(0, dash));
        if (pid <= 0 || pid == static_cast<long>(ThisProcess())) continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
    }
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
        // Whether a temporary file made beside the file with these permissions was seen to get
        // them whole (nothing taken away by the creation mask or the folder's default access list).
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

void SyncFolder(const fs::path& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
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
    fs::path file;
    try {
        file = LinkTarget(target);
    } catch (const FileError&) {
        return;  // a link this user does not follow leads to nothing of theirs to clean
    }
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    RemoveOrphans(folder, file);
}

fs::path TemporaryPathBeside(const fs::path& target) {
    // Built as text: the folder part of the target as it is written, then the temporary's name.
    const std::string& text = target.native();
    const std::size_t slash = text.rfind('/');
    std::string name = slash == std::string::npos ? std::string("./") : text.substr(0, slash + 1);
    name.append(".").append(ShortName(std::string_view(text).substr(slash + 1))).append(".tmp-");
    name.append(UniqueSuffix());
    return fs::path(std::move(name));
}

namespace {

// Whether the user may follow a link (lstat'ed as `link`) that sits in `folder`, as the kernel's
// protection of links in shared folders decides it: a link in a folder that others can write (a
// sticky or a world-writable one) counts only when it is the user's own, or the folder's owner's.
// Elsewhere whoever can put a link there could put a file there too.
bool MayFollow(const struct stat& link, const fs::path& folder) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) return false;
    if ((status.st_mode & (S_ISVTX | S_IWOTH)) == 0) return true;
    return link.st_uid == ::geteuid() || link.st_uid == status.st_uid;
}

[[noreturn]] void RefuseLink(const fs::path& link) {
    throw FileError(err::PermissionDenied, EACCES,
                    link.string() +
                        " is a link that another user made in a folder that others can write, so it is not "
                        "followed and nothing was written.");
}

// The parts of a path, its root left out.
void PushParts(const fs::path& path, std::vector<std::string>& parts) {
    std::vector<std::string> found;
    for (const fs::path& part : path.relative_path()) found.push_back(part.string());
    parts.insert(parts.end(), found.rbegin(), found.rend());
}

// The absolute path with every link on the way resolved, each checked by MayFollow first (a
// refused one throws 70 naming it). A part that is not there ends the walk: the rest is kept as
// written. A chain of links too long to follow ends at the last link reached.
fs::path ResolveCheckingLinks(const fs::path& path) {
    constexpr int kLongestChain = 40;  // the kernel gives up on a chain of links this long too
    std::error_code ec;
    const fs::path absolute = path.is_absolute() ? path : fs::absolute(path, ec);
    if (ec) return path;
    std::vector<std::string> left;  // the parts still to walk, the next one last
    PushParts(absolute, left);
    fs::path at = absolute.root_path();
    int hops = 0;
    while (!left.empty()) {
        const std::string part = std::move(left.back());
        left.pop_back();
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            at = at.parent_path();
            continue;
        }
        fs::path next = at / part;
        struct stat status {};
        const bool there = ::lstat(next.c_str(), &status) == 0;
        at = std::move(next);
        if (there && S_ISDIR(status.st_mode)) continue;
        if (!there || !S_ISLNK(status.st_mode) || hops == kLongestChain) {
            // A missing part, a file, or the end of a chain too long to follow: the rest as written.
            for (; !left.empty(); left.pop_back()) at /= left.back();
            break;
        }
        const fs::path link = at;
        at = at.parent_path();
        if (!MayFollow(status, at)) RefuseLink(link);
        ++hops;
        const fs::path leadsTo = fs::read_symlink(link, ec);
        if (ec) {
            at = link;
            for (; !left.empty(); left.pop_back()) at /= left.back();
            break;
        }
        if (leadsTo.is_absolute()) at = leadsTo.root_path();
        PushParts(leadsTo, left);
    }
    return at.lexically_normal();
}

// Throws 70 when a folder on the way to the path is a link that may not be followed.
void RefuseLinksOnTheWay(const fs::path& path) {
    const fs::path folder = path.parent_path();
    (void)ResolveCheckingLinks(folder.empty() ? fs::path(".") : folder);
}

}  // namespace

fs::path LinkTarget(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_symlink(path, ec)) return path;
    return ResolveCheckingLinks(path);
}

SafeFile::SafeFile(const fs::path& given, bool followLink, Replaceable replaceable) {
    if (given.empty() || !given.has_filename()) throw FileError(err::BadFileName, 0);
    target_ = given;
    // One look at the target: a link, a folder, a file (whose owner and permissions decide the new
    // one's) or nothing. Every link on the way is checked as the kernel checks links in shared folders.
    struct stat old {};
    bool known = ::lstat(target_.c_str(), &old) == 0;
    if (known && S_ISLNK(old.st_mode) && followLink) {
        target_ = LinkTarget(given);
        known = ::lstat(target_.c_str(), &old) == 0;
        // A chain that ends in a loop, or too long to follow, is no file to replace.
        if (known && S_ISLNK(old.st_mode)) throw FileError(err::PathFileAccess, ELOOP);
    } else {
        RefuseLinksOnTheWay(target_);
    }
    // A target that was found shows its folder is there; only a missing one needs the folder looked at.
    if (!known) {
        fs::path folder = target_.parent_path();
        if (folder.empty()) folder = ".";
        struct stat folderStatus {};
        if (::stat(folder.c_str(), &folderStatus) != 0 || !S_ISDIR(folderStatus.st_mode))
            throw FileError(err::PathNotFound, ENOENT);
    }
    if (known && S_ISDIR(old.st_mode)) throw FileError(err::PathFileAccess, EISDIR);
    if (known && replaceable == Replaceable::OnlyARegularFile && !S_ISREG(old.st_mode))
        throw FileError(err::PathFileAccess, 0);
    replacing_ = known;

    Step(WriteStep::Open);
    const std::string key = RunKey(target_);
    bool first = false;
    const RunMemory::File before = Run().Recall(key, first);
    if (first) {
        fs::path folder = target_.parent_path();
        RemoveOrphans(folder.empty() ? fs::path(".") : folder, target_);
    }
    // A replaced file of the user's own keeps its permissions: the temporary file is made with
    // them, and they are set again only where making it was seen to take some away. A new file, or
    // one that replaces another user's file, gets the user's own: 0666 less the creation mask.
    const bool keepMode = replacing_ && S_ISREG(old.st_mode) && old.st_uid == ::geteuid();
    const mode_t mode = old.st_mode & 07777;
    const mode_t createMode = keepMode ? (mode & 0777) : 0666;
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    std::string name = before.temporary.empty() ? TemporaryPathBeside(target_).native() : before.temporary;
    fd_ = ::open(name.c_str(), kFlags, createMode);
    if (fd_ < 0 && errno == EEXIST && !before.temporary.empty()) {
        // The name of the last write is taken (the same file written in another thread): a fresh one.
        name = TemporaryPathBeside(target_).native();
        fd_ = ::open(name.c_str(), kFlags, createMode);
    }
    if (fd_ < 0) {
        const int error = errno;
        finished_ = true;
        RaiseSystemError(error, target_);
    }
    temp_ = name;
    RunMemory::File after = before;
    after.temporary = std::move(name);
    if (keepMode && !(before.modeSeen && before.mode == mode)) {
        struct stat made {};
        after.modeSeen = true;
        after.mode = mode;
        after.modeKept = ::fstat(fd_, &made) == 0 && (made.st_mode & 07777) == mode;
    }
    if (keepMode && !after.modeKept) (void)::fchmod(fd_, mode);
    if (first || after.temporary != before.temporary || after.modeSeen != before.modeSeen ||
        after.mode != before.mode || after.modeKept != before.modeKept)
        Run().Remember(key, after);
}

SafeFile::~SafeFile() { Abandon(); }

void SafeFile::Abandon() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!finished_ && !temp_.empty()) ::unlink(temp_.c_str());
    finished_ = true;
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

void SafeFile::Commit(bool flushToDisk) {
    if (flushToDisk) {
        Step(WriteStep::Flush);
        if (::fsync(fd_) != 0) Fail(errno);
    }
    Step(WriteStep::Close);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail(errno);
    Step(WriteStep::Rename);
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        Abandon();
        throw FileError(error == EISDIR ? err::PathFileAccess : ErrorNumberOf(error, target_), error);
    }
    finished_ = true;
    if (flushToDisk) {
        const fs::path folder = target_.parent_path();
        SyncFolder(folder.empty() ? fs::path(".") : folder);
    }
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
