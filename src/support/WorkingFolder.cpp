#include "support/WorkingFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/FileLock.h"
#include "platform/SafeWrite.h"
#include "platform/Text.h"
#include "support/Globals.h"

namespace orv {

namespace fs = std::filesystem;

namespace {

// The lock that the holder of the shared Temp folder keeps; a private folder keeps its own
// inside it.
constexpr const char* kSharedLock = "Temp.lock";
constexpr const char* kSharedFolder = "Temp";
constexpr const char* kPrivateLock = ".owner.lock";
constexpr const char* kPrivatePrefix = "Temp-";
constexpr const char* kMakingPrefix = ".making-";
// The data folder's write check of a starting program (support/DataFolder.h) is named so.
constexpr const char* kWriteCheckPrefix = ".write-check-";

std::string gsWorkingFolder;  // empty: the shared Temp folder
int giClaims = 0;  // the claims of this process that are alive
WorkingFolderClaim* gSharedHolder = nullptr;  // the claim of this process that holds Temp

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

// A folder itself (not a link to one) that belongs to this user: the only kind the program works
// in or empties.
bool IsRealOwnFolder(const fs::path& folder) {
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A name the program gives its private folders: the prefix, a process id, and perhaps a number
// ("Temp-4242", "Temp-4242-1").
bool IsPrivateName(const std::string& name, std::string_view prefix) {
    if (name.rfind(prefix, 0) != 0) return false;
    const std::string_view rest = std::string_view(name).substr(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos) return AllDigits(rest);
    return AllDigits(rest.substr(0, dash)) && AllDigits(rest.substr(dash + 1));
}

// The private folder's own lock file, opened without following a link; -1 when there is none.
int OpenExistingLock(const fs::path& folder) {
    const int fd = ::open((folder / kPrivateLock).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Removes private folders whose owner is gone: folders of the program's names, of this user, that
// hold the program's lock file while nobody holds that lock. A folder without the lock file (the
// user's own "Temp-2025", a folder being made this moment) and one whose lock is held (by a
// program in another pid namespace too) stay.
void RemoveAbandonedFolders(const fs::path& dataFolder) {
    std::error_code ec;
    for (fs::directory_iterator it(dataFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!IsPrivateName(name, kPrivatePrefix) && !IsPrivateName(name, kMakingPrefix)) continue;
        if (!IsRealOwnFolder(it->path())) continue;
        const int fd = OpenExistingLock(it->path());
        if (fd < 0) continue;
        if (platform::TryLockFd(fd, platform::LockKind::Exclusive)) {
            std::error_code removeError;
            fs::remove_all(it->path(), removeError);
        }
        ::close(fd);
    }
}

// The names the list of the folder holds; none when it is missing or no file of its own.
std::vector<std::string> ReadList(const fs::path& folder) {
    std::vector<std::string> names;
    const int fd = ::open((folder / kMadeList).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return names;
    struct stat info {};
    std::string text;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string name = text.substr(start, end - start);
        if (platform::IsBareFileName(name) && !IsWorkingFolderOwnName(name)) names.push_back(name);
        start = end + 1;
    }
    return names;
}

void WriteList(const fs::path& folder, const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += name + "\n";
    // The list itself is replaced, never a file that a link of its name leads to.
    platform::SafeFile out(folder / kMadeList, false, platform::Replaceable::OnlyARegularFile);
    out.Write(text);
    out.Commit(false);
}

// Whether something is there under the name (a link counts, whatever it leads to).
bool Occupied(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Removes what the folder's list names, and the list; nothing else. A folder of a listed name
// stays (the program never makes one).
void EmptyFolder(const std::string& folder) {
    ForgetOwnCopies();
    if (!IsRealOwnFolder(folder)) return;
    for (const std::string& name : ReadList(folder)) {
        const fs::path path = fs::path(folder) / name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) ::unlink(path.c_str());
        // What a killed write of that name left beside it.
        if (!Occupied(path)) platform::RemoveAbandonedTemporaries(path);
    }
    ::unlink((fs::path(folder) / kMadeList).c_str());
}

int OpenLockFile(const fs::path& path) {
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

// Makes Temp when nothing has that name; true when it is a real folder of this user now.
bool SharedFolderUsable(const fs::path& folder) {
    if (!Occupied(folder)) ::mkdir(folder.c_str(), 0777);
    return IsRealOwnFolder(folder);
}

// The folder's identity, followed through links; nullopt when there is none.
std::optional<std::pair<dev_t, ino_t>> FolderIdentity(const fs::path& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
    return std::make_pair(info.st_dev, info.st_ino);
}

}  // namespace

std::string WorkingFolder() {
    return gsWorkingFolder.empty() ? gsAppDataPath + "/" + kSharedFolder : gsWorkingFolder;
}

bool IsWorkingFolderOwnName(const std::string& sName) {
    // Names are found ignoring letter case, so the folder's own names are kept in every case.
    std::string lower = sName;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // The safe write's temporary file of the list begins with the list's name after a dot.
    return lower == kMadeList || lower.rfind(std::string(".") + kMadeList, 0) == 0 || lower == kPrivateLock ||
           lower.rfind(kWriteCheckPrefix, 0) == 0;
}

bool LiesInAWorkingFolder(const std::string& sPath) {
    if (gsAppDataPath.empty()) return false;
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(sPath), ec);
    if (ec) return false;
    const auto parent = FolderIdentity(absolute.parent_path());
    if (!parent) return false;
    const fs::path dataFolder(gsAppDataPath);
    std::vector<fs::path> folders;
    // Temp counts only as the real folder it must be: a link named Temp leads to a folder of the
    // user's, which the program neither uses nor empties.
    if (IsRealOwnFolder(dataFolder / kSharedFolder)) folders.push_back(dataFolder / kSharedFolder);
    if (!gsWorkingFolder.empty()) folders.push_back(gsWorkingFolder);
    for (fs::directory_iterator it(dataFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!IsPrivateName(name, kPrivatePrefix) && !IsPrivateName(name, kMakingPrefix)) continue;
        const int fd = OpenExistingLock(it->path());  // a user's "Temp-2025" is no working folder
        if (fd < 0) continue;
        ::close(fd);
        folders.push_back(it->path());
    }
    return std::any_of(folders.begin(), folders.end(),
                       [&](const fs::path& folder) { return FolderIdentity(folder) == parent; });
}

bool ListAsMade(const std::string& sPath) {
    const fs::path path(sPath);
    const fs::path folder = path.parent_path();
    if (folder.lexically_normal() != fs::path(WorkingFolder()).lexically_normal()) return true;
    const std::string name = path.filename().string();
    if (!platform::IsBareFileName(name) || IsWorkingFolderOwnName(name)) return false;
    if (!Occupied(folder)) return true;  // the write fails and says so
    if (!IsRealOwnFolder(folder)) return false;
    std::vector<std::string> names = ReadList(folder);
    if (std::find(names.begin(), names.end(), name) != names.end()) return true;
    if (Occupied(path)) return false;  // someone else's: never written over
    names.push_back(name);
    try {
        WriteList(folder, names);
    } catch (...) {
        return false;
    }
    return true;
}

bool IsListedAsMade(const std::string& sPath) {
    const fs::path path(sPath);
    const std::vector<std::string> names = ReadList(path.parent_path());
    return std::find(names.begin(), names.end(), path.filename().string()) != names.end();
}

bool MoveToPrivateWorkingFolder() { return gSharedHolder != nullptr && gSharedHolder->MoveToPrivate(); }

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
        // Temp is used only as a real folder of this user: a link (to the user's documents, to
        // the runtime folder) or a file of that name is left as it is, and a private folder
        // takes its place. The lock is given back, so another program finds the same.
        if (SharedFolderUsable(dataFolder / kSharedFolder)) {
            gsWorkingFolder.clear();
            m_sFolder = WorkingFolder();
            gSharedHolder = this;
            ++giClaims;
            return;
        }
    }
    if (m_iLockFd >= 0) ::close(m_iLockFd);
    m_iLockFd = -1;
    MakePrivate();
    ++giClaims;
}

void WorkingFolderClaim::MakePrivate() {
    // A private folder, locked for as long as we run. It is made and locked under a name the
    // clean-up passes by (no lock file yet, or one that is held), and then given its real name, so
    // no other program's clean-up ever sees it unlocked. Names that something else has already
    // (a folder the user made, of any name) are passed over, never replaced.
    m_bPrivate = true;
    const fs::path dataFolder(gsAppDataPath);
    const std::string pid = std::to_string(static_cast<long>(::getpid()));
    const auto numbered = [&](const char* prefix, int n) {
        return dataFolder / (prefix + pid + (n == 0 ? std::string() : "-" + std::to_string(n)));
    };
    constexpr int kTries = 1000;
    fs::path making;
    for (int n = 0; n < kTries && making.empty(); ++n) {
        const fs::path candidate = numbered(kMakingPrefix, n);
        if (::mkdir(candidate.c_str(), 0700) == 0) making = candidate;
        else if (errno != EEXIST) break;
    }
    fs::path folder = making;
    if (!making.empty()) {
        // The lock file gets its name only once it is locked: a clean-up never finds it free.
        const fs::path unnamed = making / (std::string(kPrivateLock) + ".new");
        m_iLockFd = ::open(unnamed.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_iLockFd >= 0 && platform::TryLockFd(m_iLockFd, platform::LockKind::Exclusive))
            ::rename(unnamed.c_str(), (making / kPrivateLock).c_str());
        for (int n = 0; n < kTries; ++n) {
            const fs::path candidate = numbered(kPrivatePrefix, n);
            if (::renameat2(AT_FDCWD, making.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) {
                folder = candidate;
                break;
            }
            if (errno != EEXIST) break;
        }
    } else {
        folder = numbered(kPrivatePrefix, 0);  // nothing can be made: every write there fails and says so
    }
    m_sFolder = folder.string();
    gsWorkingFolder = m_sFolder;
}

bool WorkingFolderClaim::MoveToPrivate() {
    if (m_sFolder.empty() || m_bPrivate) return false;
    EmptyFolder(m_sFolder);
    if (gSharedHolder == this) gSharedHolder = nullptr;
    if (m_iLockFd >= 0) ::close(m_iLockFd);
    m_iLockFd = -1;
    MakePrivate();
    return true;
}

WorkingFolderClaim::~WorkingFolderClaim() { Release(); }

void WorkingFolderClaim::Release() {
    if (m_sFolder.empty()) return;
    // What this run made goes; the lock is still held, so no other program works here.
    EmptyFolder(m_sFolder);
    --giClaims;
    if (gSharedHolder == this) gSharedHolder = nullptr;
    if (m_bPrivate) {
        std::error_code ec;
        if (IsRealOwnFolder(m_sFolder)) fs::remove_all(m_sFolder, ec);
        if (gsWorkingFolder == m_sFolder) gsWorkingFolder.clear();
    }
    if (m_iLockFd >= 0) ::close(m_iLockFd);
    m_iLockFd = -1;
    m_sFolder.clear();
}

}  // namespace orv
