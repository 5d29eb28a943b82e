#include "platform/FileLock.h"

#include <sys/file.h>

#include <cerrno>
#include <thread>

namespace platform {

bool TryLockFd(int fd, LockKind kind) {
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

}  // namespace platform
