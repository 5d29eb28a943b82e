// A held lock file whose name goes while it is held: the holder finds out at its next look, and
// giving the lock back never removes another holder's file. Several processes taking and giving
// back one lock, while its file is removed now and then, hold it one at a time.
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "fakes/TestSupport.h"
#include "platform/FileLock.h"

namespace {

namespace fs = std::filesystem;
using platform::HeldLockFile;
using Take = HeldLockFile::Take;

class HeldLockFileTest : public ::testing::Test {
protected:
    fakes::TempFolder dir_{"orv-file-lock"};
    fs::path lock_ = dir_.path() / "Job.lock";
};

TEST_F(HeldLockFileTest, AHolderGivesTheLockBackAndRemovesItsFile) {
    HeldLockFile first;
    HeldLockFile second;
    ASSERT_EQ(first.TryTake(lock_), Take::Taken);
    EXPECT_TRUE(first.KeepIfStillNamed());
    EXPECT_EQ(second.TryTake(lock_), Take::HeldElsewhere);
    first.Release();
    EXPECT_FALSE(fs::exists(lock_));
    EXPECT_FALSE(first.KeepIfStillNamed());
    EXPECT_EQ(second.TryTake(lock_), Take::Taken);
}

// The name goes while the first holder holds it: removed, or another file renamed over it. The
// first finds out at its next look and lets go; the second takes a new lock of that name, and the
// first giving back (or ending) leaves the second's file, so a third cannot take it.
TEST_F(HeldLockFileTest, AHolderWhoseFileLostItsNameLetsGoAndLeavesTheNewFile) {
    const std::vector<std::pair<const char*, std::function<void()>>> losses = {
        {"removed", [&] { fs::remove(lock_); }},
        {"replaced", [&] {
             std::ofstream(dir_.path() / "other") << "";
             fs::rename(dir_.path() / "other", lock_);
         }},
    };
    for (const auto& [name, lose] : losses) {
        SCOPED_TRACE(name);
        for (const bool looksFirst : {true, false}) {
            SCOPED_TRACE(looksFirst ? "looks, then gives back" : "gives back at once");
            auto first = std::make_unique<HeldLockFile>();
            ASSERT_EQ(first->TryTake(lock_), Take::Taken);
            lose();
            HeldLockFile second;
            ASSERT_EQ(second.TryTake(lock_), Take::Taken);
            if (looksFirst) {
                EXPECT_FALSE(first->KeepIfStillNamed());
                EXPECT_FALSE(first->Held());
            }
            first.reset();
            EXPECT_TRUE(fs::exists(lock_)) << "the first holder removed the second's lock file";
            EXPECT_TRUE(second.KeepIfStillNamed());
            HeldLockFile third;
            EXPECT_EQ(third.TryTake(lock_), Take::HeldElsewhere);
            second.Release();
            EXPECT_FALSE(fs::exists(lock_));
        }
    }
}

// ---- several processes ----------------------------------------------------------------------

// What the processes share: who holds the job as each one sees it, and what happened.
struct Board {
    std::atomic<int> holder;  // the worker that last found its lock still named, 0 when none
    std::atomic<int> doubleHolds;
    std::atomic<int> takes;
    std::atomic<int> evictions;  // removals of the lock file while a worker held it
    std::atomic<int> lost;       // looks that found the held file's name gone
};

// The test's own referee: a flock on a file of its own, held around each look at the board, so a
// worker's look at its lock and its entry on the board are one step against a removal.
class Referee {
public:
    explicit Referee(const fs::path& file) : fd_(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {}
    ~Referee() { ::close(fd_); }
    Referee(const Referee&) = delete;
    Referee& operator=(const Referee&) = delete;
    template <typename F>
    void Do(F&& f) {
        while (::flock(fd_, LOCK_EX) != 0) {
        }
        f();
        ::flock(fd_, LOCK_UN);
    }

private:
    int fd_;
};

constexpr int kWorkers = 4;
constexpr int kAttempts = 2000;    // per worker
constexpr int kRemoveEvery = 5;    // each worker removes the lock file at every fifth attempt

// One worker: tries to take the lock kAttempts times; holding it, does two steps of the job, each
// after a look that the file still has its name, as the status export looks before each write.
void Work(int me, const fs::path& lock, const fs::path& refereeFile, Board& board) {
    Referee referee(refereeFile);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt % kRemoveEvery == me % kRemoveEvery) {
            // A clean-up removes the file, whoever holds it: that holder's lock guards nothing from
            // now on, which its next look tells it.
            referee.Do([&] {
                if (::unlink(lock.c_str()) == 0 && board.holder.exchange(0) != 0) ++board.evictions;
            });
        }
        HeldLockFile held;
        if (held.TryTake(lock) != Take::Taken) {
            ::sched_yield();
            continue;
        }
        ++board.takes;
        for (int step = 0; step < 2; ++step) {
            referee.Do([&] {
                if (!held.KeepIfStillNamed()) {
                    ++board.lost;
                    return;
                }
                const int before = board.holder.exchange(me);
                if (before != 0 && before != me) ++board.doubleHolds;
            });
            ::sched_yield();
        }
        // Given back under the referee as well: no call removes a name only while it names a
        // given file, and a removal from outside between the holder's look and its removal is
        // the one window this lock cannot close (see Release).
        referee.Do([&] {
            int mine = me;
            board.holder.compare_exchange_strong(mine, 0);
            held.Release();
        });
    }
}

TEST_F(HeldLockFileTest, SeveralProcessesHoldItOneAtATimeWhileItsFileIsRemovedNowAndThen) {
    void* memory = ::mmap(nullptr, sizeof(Board), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    Board& board = *new (memory) Board{};
    const fs::path referee = dir_.path() / "referee";
    std::vector<pid_t> workers;
    for (int me = 1; me <= kWorkers; ++me) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Work(me, lock_, referee, board);
            ::_exit(0);
        }
        workers.push_back(pid);
    }
    for (const pid_t pid : workers) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(board.doubleHolds.load(), 0) << "in " << board.takes.load() << " takes";
    // The run went through the case it is about: files removed while they were held.
    EXPECT_GT(board.evictions.load(), 0);
    std::cout << "takes " << board.takes.load() << ", removals while held " << board.evictions.load()
              << ", lost names seen " << board.lost.load() << "\n";
    EXPECT_FALSE(fs::exists(lock_));
    ::munmap(memory, sizeof(Board));
}

}  // namespace
