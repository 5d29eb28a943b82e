#pragma once
// Tests of another user's files, and of what only root may do. Only root can become another user
// or mount a disk: such a case skips itself with its reason as a normal user
// (ORV_SKIP_UNLESS_ROOT) and is named in ROOT of its orv_test (tests/<folder>/CMakeLists.txt), so
// that CTest labels it `root` and the test command runs it as root; every other case runs as a
// normal user.
//
// The other user's links, files and locks are made by a process of that user (AnotherUsersProcess),
// so they are theirs by the kernel's own doing, as another user's would be, not by a change of
// owner afterwards.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string_view>

namespace fakes {

// The other user: "nobody", who owns nothing of the tests'.
inline constexpr uid_t kOtherUser = 65534;
inline constexpr gid_t kOtherGroup = 65534;

// Skips the case as a normal user, saying why it needs root. A case run by CTest that needs root
// but is not labeled `root` (ORV_TEST_ROOT_LABEL=0) fails instead: as a normal user the test
// command would only ever skip it.
#define ORV_SKIP_UNLESS_ROOT(why)                                                                         \
    do {                                                                                                  \
        if (const char* orvRootLabel = std::getenv("ORV_TEST_ROOT_LABEL");                                \
            orvRootLabel != nullptr && std::string_view(orvRootLabel) == "0")                             \
            FAIL() << "this case needs root (" << (why)                                                   \
                   << "), but CTest does not label it `root`: name it in ROOT of its orv_test";          \
        if (::geteuid() != 0) GTEST_SKIP() << (why);                                                      \
    } while (false)

// A child process that became the other user (its own uid and group, no other groups) and ran
// `work` there; it stays until the object goes, so that what it holds (a lock, an open file) stays
// held meanwhile. ok() is false when the user could not be taken or `work` returned false. Only
// root can take another user. `work` runs in the forked child: it reports by its result, never
// by a test assertion.
class AnotherUsersProcess {
public:
    explicit AnotherUsersProcess(const std::function<bool()>& work) {
        int ready[2];
        int hold[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) return;
        if (::pipe2(hold, O_CLOEXEC) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(hold[1]);
            const bool done = ::setgroups(0, nullptr) == 0 && ::setgid(kOtherGroup) == 0 &&
                              ::setuid(kOtherUser) == 0 && work();
            const char said = done ? '1' : '0';
            (void)!::write(ready[1], &said, 1);
            char end = 0;
            (void)!::read(hold[0], &end, 1);  // returns once the parent lets go
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        hold_ = hold[1];
        char said = '0';
        ok_ = pid_ > 0 && ::read(ready[0], &said, 1) == 1 && said == '1';
        ::close(ready[0]);
    }
    AnotherUsersProcess(const AnotherUsersProcess&) = delete;
    AnotherUsersProcess& operator=(const AnotherUsersProcess&) = delete;
    ~AnotherUsersProcess() {
        if (hold_ >= 0) ::close(hold_);
        if (pid_ > 0) {
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }

    bool ok() const { return ok_; }

private:
    pid_t pid_ = -1;
    int hold_ = -1;
    bool ok_ = false;
};

// Runs `work` as the other user in a child process to its end: true when it could and succeeded.
inline bool AsAnotherUser(const std::function<bool()>& work) { return AnotherUsersProcess(work).ok(); }

}  // namespace fakes
