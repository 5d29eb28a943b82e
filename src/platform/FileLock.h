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
//
// The lock guards the job only while the file still has its name. A lock file removed while it is
// held (a clean-up of its folder, a user) guards nothing any more: another program makes a new one
// of that name and takes it. So a holder calls KeepIfStillNamed() before each step of the job, and
// a holder giving the lock back removes the name only while it still names the file it holds.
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
    // Removes the file (when its name is still this object's) and then lets the lock go; nothing
    // when none is held.
    void Release();

    // Keeps the lock while the path still names the file it is held on, and then answers true.
    // When the name has gone (or names another file now), lets the lock go, leaving the name as
    // it is, and answers false, as it does when no lock is held: the caller takes the lock again
    // or leaves the job.
    bool KeepIfStillNamed();

    bool Held() const { return m_fd >= 0; }

private:
    void Drop();  // lets the lock go and forgets the file, leaving its name alone

    int m_fd = -1;
    std::filesystem::path m_path;
};

// Bounded wait: calls `done` until it answers true or `timeout` has passed, sleeping `poll`
// between calls. Answers the last answer of `done` (true when the wait ended by success).
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
               std::chrono::milliseconds poll = std::chrono::milliseconds(50));

namespace testing {
// Makes every TryLockFd succeed without locking anything (false: real locks again), as where a
// file system does not carry locks between machines (sshfs, NFS mounted nolock) a program on one
// machine takes any lock that a program on another holds.
void setLocksAlwaysTaken(bool always);
}  // namespace testing

}  // namespace platform
