#include "platform/SafeWrite.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "platform/RunTimeError.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

testing::WriteStepHook& Hook() {
    static testing::WriteStepHook hook;
    return hook;
}

// The start every temporary name of the target's has: "." + the target's name cut short so that
// it always fits + ".tmp-".
std::string TemporaryPrefix(const fs::path& target) {
    std::string prefix = ".";
    prefix.append(target.filename().string(), 0, 40).append(".tmp-");
    return prefix;
}

std::string UniqueSuffix() {
    static std::atomic<unsigned long> counter{0};
    static const unsigned long seed = [] {
        std::random_device rd;
        return static_cast<unsigned long>(rd());
    }();
    const auto ticks = static_cast<unsigned long>(std::chrono::steady_clock::now().time_since_epoch().count());
    return std::to_string(static_cast<long>(::getpid())) + "-" + std::to_string(seed ^ ticks) + "-" +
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
        if (pid <= 0 || pid == static_cast<long>(::getpid())) continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
    }
}

// Whether this is the first safe write of the file in this process. Only that write looks through
// the folder for what killed writers left: listing a large folder costs milliseconds, and a file
// saved once a second would pay that at every save. A forked child is a run of its own and starts
// with an empty list.
bool FirstWriteInThisRun(const fs::path& target) {
    std::error_code ec;
    fs::path absolute = target.is_absolute() ? target : fs::absolute(target, ec);
    if (ec) return true;
    static std::mutex mutex;
    static pid_t owner = 0;
    static std::set<std::string> written;
    const std::lock_guard<std::mutex> lock(mutex);
    if (owner != ::getpid()) {
        written.clear();
        owner = ::getpid();
    }
    return written.insert(absolute.lexically_normal().string()).second;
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

fs::path TemporaryPathBeside(const fs::path& target) {
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    return folder / (TemporaryPrefix(target) + UniqueSuffix());
}

SafeFile::SafeFile(const fs::path& given, bool followLink) {
    if (given.empty() || !given.has_filename()) throw FileError(err::BadFileName, 0);
    target_ = given;
    // One look at the target: a link, a folder, a file (whose permissions the new one keeps) or nothing.
    struct stat old {};
    bool known = ::lstat(target_.c_str(), &old) == 0;
    if (known && S_ISLNK(old.st_mode) && followLink) {
        std::error_code ec;
        const fs::path resolved = fs::weakly_canonical(given, ec);
        if (!ec) target_ = resolved;
        known = ::stat(target_.c_str(), &old) == 0;
    }
    fs::path folder = target_.parent_path();
    if (folder.empty()) folder = ".";
    struct stat folderStatus {};
    if (::stat(folder.c_str(), &folderStatus) != 0 || !S_ISDIR(folderStatus.st_mode))
        throw FileError(err::PathNotFound, ENOENT);
    if (known && S_ISDIR(old.st_mode)) throw FileError(err::PathFileAccess, EISDIR);
    replacing_ = known;

    Step(WriteStep::Open);
    if (FirstWriteInThisRun(target_)) RemoveOrphans(folder, target_);
    temp_ = TemporaryPathBeside(target_);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        const int error = errno;
        temp_.clear();
        finished_ = true;
        RaiseSystemError(error, target_);
    }
    // A replaced file keeps its permissions.
    if (replacing_ && S_ISREG(old.st_mode)) (void)::fchmod(fd_, old.st_mode & 07777);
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

void WriteFileAtomic(const fs::path& path, std::string_view bytes, bool flushToDisk) {
    SafeFile file(path);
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
