#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <utility>

namespace platform {

namespace {
std::atomic<bool> gLocksAlwaysTaken{false};
}  // namespace

bool TryLockFd(int fd, LockKind kind) {
    if (gLocksAlwaysTaken.load(std::memory_order_relaxed)) return true;
    const int operation = (kind == LockKind::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    for (;;) {
        if (::flock(fd, operation) == 0) return true;
        if (errno != EINTR) return false;
    }
}

void UnlockFd(int fd) {
    while (::flock(fd, LOCK_UN) != 0 && errno == EINTR) {
    }
}

bool LockFdWithin(int fd, LockKind kind, std::chrono::milliseconds timeout, std::chrono::milliseconds poll) {
    return WaitUntil([&] { return TryLockFd(fd, kind); }, timeout, poll);
}

namespace {

// True when the open file is the one the path names now: a holder that gave the lock back has
// removed the file, and a lock taken on the removed file would guard nothing.
bool StillNamedBy(int fd, const std::filesystem::path& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

}  // namespace

HeldLockFile::HeldLockFile(HeldLockFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)) {}

HeldLockFile& HeldLockFile::operator=(HeldLockFile&& other) noexcept {
    if (this != &other) {
        Release();
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

HeldLockFile::Take HeldLockFile::TryTake(const std::filesystem::path& path) {
    Release();
    // A second try covers a holder that removed the file between our open and our lock.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return Take::Failed;
        if (!TryLockFd(fd, LockKind::Exclusive)) {
            const int why = errno;
            ::close(fd);
            return why == EWOULDBLOCK ? Take::HeldElsewhere : Take::Failed;
        }
        if (StillNamedBy(fd, path)) {
            m_fd = fd;
            m_path = path;
            return Take::Taken;
        }
        ::close(fd);
    }
    return Take::HeldElsewhere;
}

void HeldLockFile::Release() {
    if (m_fd < 0) return;
    // Removed while still locked, so no other program takes the lock on a file that then goes.
    // Only while the name is still ours: once our file was removed by someone else, a file of
    // that name is another program's lock, and removing it would let a third program take the
    // lock beside that one. No call removes a name only if it names a given file, so between the
    // look and the removal the name may still change: it takes a removal from outside and a new
    // lock by another program within those few microseconds.
    if (StillNamedBy(m_fd, m_path)) ::unlink(m_path.c_str());
    Drop();
}

bool HeldLockFile::KeepIfStillNamed() {
    if (m_fd < 0) return false;
    if (StillNamedBy(m_fd, m_path)) return true;
    Drop();
    return false;
}

void HeldLockFile::Drop() {
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
               std::chrono::milliseconds poll) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (done()) return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        std::this_thread::sleep_for(poll < left ? poll : left);
    }
}

namespace testing {
void setLocksAlwaysTaken(bool always) { gLocksAlwaysTaken.store(always, std::memory_order_relaxed); }
}  // namespace testing

}  // namespace platform
