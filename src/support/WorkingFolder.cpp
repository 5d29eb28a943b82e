#include "support/WorkingFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>

#include "platform/FileLock.h"
#include "support/Globals.h"

namespace orv {

namespace fs = std::filesystem;

namespace {

// The lock that the holder of the shared Temp folder keeps; a private folder keeps its own
// inside it.
constexpr const char* kSharedLock = "Temp.lock";
constexpr const char* kPrivateLock = ".owner.lock";
constexpr const char* kPrivatePrefix = "Temp-";

std::string gsWorkingFolder;  // empty: the shared Temp folder
int giClaims = 0;  // the claims of this process that are alive

// What makes a file the one that was noted: a file written again, or put there by another,
// differs in one of them.
struct CopyIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
    bool operator==(const CopyIdentity&) const = default;
};

std::map<std::string, CopyIdentity>& OwnCopies() {
    static std::map<std::string, CopyIdentity> copies;
    return copies;
}

std::string CopyKey(const std::string& path) { return fs::path(path).lexically_normal().string(); }

// A regular file's identity (a link is not followed); nullopt for anything else.
std::optional<CopyIdentity> IdentityOf(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return CopyIdentity{info.st_dev, info.st_ino, info.st_size,
                        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec};
}

int OpenLockFile(const fs::path& path) {
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

// Removes private folders whose owner is gone: nobody holds their lock any more.
void RemoveAbandonedFolders(const fs::path& dataFolder) {
    std::error_code ec;
    for (fs::directory_iterator it(dataFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const bool making = name.rfind(".making-", 0) == 0;
        if (making) {
            // A folder being made by a program that died before it could name it.
            const std::string pid = name.substr(8);
            std::error_code gone;
            if (!fs::exists(fs::path("/proc") / pid, gone)) fs::remove_all(it->path(), gone);
            continue;
        }
        if (name.rfind(kPrivatePrefix, 0) != 0 || !it->is_directory(ec)) continue;
        const int fd = ::open((it->path() / kPrivateLock).c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            std::error_code removeError;
            fs::remove_all(it->path(), removeError);  // never locked: nobody works in it
            continue;
        }
        if (platform::TryLockFd(fd, platform::LockKind::Exclusive)) {
            std::error_code removeError;
            fs::remove_all(it->path(), removeError);
        }
        ::close(fd);
    }
}

}  // namespace

std::string WorkingFolder() {
    return gsWorkingFolder.empty() ? gsAppDataPath + "/Temp" : gsWorkingFolder;
}

void NoteOwnCopy(const std::string& sPath) {
    if (const auto identity = IdentityOf(sPath)) {
        OwnCopies()[CopyKey(sPath)] = *identity;
    } else {
        ForgetOwnCopy(sPath);
    }
}

void ForgetOwnCopy(const std::string& sPath) { OwnCopies().erase(CopyKey(sPath)); }

void ForgetOwnCopies() { OwnCopies().clear(); }

bool IsOwnCopy(const std::string& sPath) {
    const auto it = OwnCopies().find(CopyKey(sPath));
    return it != OwnCopies().end() && IdentityOf(sPath) == it->second;
}

namespace {

// Removes every file in the folder but a private folder's lock file; folders are left.
void EmptyFolder(const std::string& folder) {
    ForgetOwnCopies();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // A private folder's lock file stays: removed while locked, the next program to open
        // that name would make a new file and take its lock, as though nobody worked here.
        if (it->path().filename() == kPrivateLock) continue;
        std::error_code kind;
        if (fs::is_directory(fs::symlink_status(it->path(), kind))) continue;
        std::error_code removed;
        fs::remove(it->path(), removed);
    }
}

}  // namespace

bool EmptyWorkingFolder() {
    if (giClaims == 0) return false;
    EmptyFolder(WorkingFolder());
    return true;
}

WorkingFolderClaim::WorkingFolderClaim() {
    const fs::path dataFolder(gsAppDataPath);
    RemoveAbandonedFolders(dataFolder);

    m_iLockFd = OpenLockFile(dataFolder / kSharedLock);
    if (m_iLockFd >= 0 && platform::TryLockFd(m_iLockFd, platform::LockKind::Exclusive)) {
        gsWorkingFolder.clear();
        m_sFolder = WorkingFolder();
        ++giClaims;
        return;
    }
    if (m_iLockFd >= 0) ::close(m_iLockFd);

    // Temp belongs to another program: a private folder, locked for as long as we run. It is
    // made and locked under a name the clean-up above passes by, and then given its real name,
    // so no other program's clean-up ever sees it unlocked.
    m_bPrivate = true;
    const std::string pid = std::to_string(static_cast<long>(::getpid()));
    const fs::path making = dataFolder / (".making-" + pid);
    const fs::path folder = dataFolder / (kPrivatePrefix + pid);
    std::error_code ec;
    fs::remove_all(making, ec);
    fs::remove_all(folder, ec);  // an earlier process of the same number is gone
    fs::create_directories(making, ec);
    m_iLockFd = OpenLockFile(making / kPrivateLock);
    if (m_iLockFd >= 0) platform::TryLockFd(m_iLockFd, platform::LockKind::Exclusive);
    fs::rename(making, folder, ec);
    m_sFolder = folder.string();
    gsWorkingFolder = m_sFolder;
    fs::create_directories(folder, ec);
    ++giClaims;
}

WorkingFolderClaim::~WorkingFolderClaim() { Release(); }

void WorkingFolderClaim::Release() {
    if (m_sFolder.empty()) return;
    // What this run unpacked goes; the lock is still held, so no other program works here.
    EmptyFolder(m_sFolder);
    --giClaims;
    if (m_bPrivate) {
        std::error_code ec;
        fs::remove_all(m_sFolder, ec);
        if (gsWorkingFolder == m_sFolder) gsWorkingFolder.clear();
    }
    if (m_iLockFd >= 0) ::close(m_iLockFd);
    m_iLockFd = -1;
    m_sFolder.clear();
}

}  // namespace orv
