#pragma once
// Advisory flock locks between our own two programs: our form of exclusive file opens and of the
// "file is locked" test. A lock belongs to the open file description, so a second open of the same file, even
// in the same process, competes with it like another program would.
#include <chrono>
#include <filesystem>
#include <functional>

namespace platform {

enum class LockKind { Shared, Exclusive };

// Takes the lock on an open descriptor without waiting. True when taken; false when another open
// file holds a conflicting lock (errno EWOULDBLOCK) or the call failed (errno tells why).
bool TryLockFd(int fd, LockKind kind);
// Releases whatever lock this descriptor holds (closing the descriptor does it too).
void UnlockFd(int fd);
// Retries TryLockFd every `poll` until it succeeds or `timeout` has passed. True when taken.
bool LockFdWithin(int fd, LockKind kind, std::chrono::milliseconds timeout,
                  std::chrono::milliseconds poll = std::chrono::milliseconds(50));

// A lock file that one program holds while it does a job that only one program may do at a time:
// made when taken, and removed when given back, so none is left behind by a program that ends
// normally (one left by a program that died holds no lock and is taken again as it is).
class HeldLockFile {
public:
    enum class Take {
        Taken,          // this object holds the lock
        HeldElsewhere,  // another open file (another program) holds it
        Failed,         // the file cannot be made or locked
    };

    HeldLockFile() = default;
    ~HeldLockFile() { Release(); }
    HeldLockFile(HeldLockFile&& other) noexcept;
    HeldLockFile& operator=(HeldLockFile&& other) noexcept;
    HeldLockFile(const HeldLockFile&) = delete;
    HeldLockFile& operator=(const HeldLockFile&) = delete;

    // Gives back any lock held, then tries to take the one at `path` without waiting.
    Take TryTake(const std::filesystem::path& path);
    // Removes the file and then lets the lock go; nothing when none is held.
    void Release();

    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    std::filesystem::path m_path;
};

// Bounded wait: calls `done` until it answers true or `timeout` has passed, sleeping `poll`
// between calls. Answers the last answer of `done` (true when the wait ended by success).
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
               std::chrono::milliseconds poll = std::chrono::milliseconds(50));

}  // namespace platform
