#pragma once
// Advisory flock locks between our own two programs: our form of exclusive file opens and of the
// "file is locked" test. A lock belongs to the open file description, so a second open of the same file, even
// in the same process, competes with it like another program would.
#include <chrono>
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

// Bounded wait: calls `done` until it answers true or `timeout` has passed, sleeping `poll`
// between calls. Answers the last answer of `done` (true when the wait ended by success).
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
               std::chrono::milliseconds poll = std::chrono::milliseconds(50));

}  // namespace platform
