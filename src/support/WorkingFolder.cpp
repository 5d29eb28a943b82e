#include "support/WorkingFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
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
constexpr std::string_view kListMarker = kMadeListFirstLine;
constexpr std::string_view kLockMarker = kPrivateLockContents;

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

// Reads a small file of this user's from its descriptor: nullopt when it is no regular file of
// this user's.
std::optional<std::string> ReadOwnFile(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) return std::nullopt;
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

// The private folder's own lock file, opened without following a link: a file of this user's
// that the program wrote (it holds the lock's marker). -1 when there is none.
int OpenExistingLock(const fs::path& folder) {
    const int fd = ::open((folder / kPrivateLock).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return -1;
    if (ReadOwnFile(fd) != std::string(kLockMarker)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the descriptor and the path are one file (the path not followed through a link).
bool SameFile(int fd, const fs::path& path) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

void EmptyFolder(const std::string& folder);

// Removes a private folder of this process or of one that is gone, whose lock is held through
// lockFd: what the program made in it (its list), its lock file, and then the folder itself when
// nothing else is left in it. Whatever else is found there stays, and so does the folder then.
void RemovePrivateFolder(const fs::path& folder, int lockFd) {
    if (!IsRealOwnFolder(folder)) return;
    EmptyFolder(folder.string());
    if (lockFd >= 0 && SameFile(lockFd, folder / kPrivateLock)) ::unlink((folder / kPrivateLock).c_str());
    ::rmdir(folder.c_str());
}

// Removes private folders whose owner is gone: folders of the program's names, of this user, that
// hold the program's lock file while nobody holds that lock. A folder without the lock file (the
// user's own "Temp-2025", a folder being made this moment) and one whose lock is held (by a
// program in another pid namespace too) stay; of one that goes, only what the program made in it
// goes (see RemovePrivateFolder).
void RemoveAbandonedFolders(const fs::path& dataFolder) {
    std::error_code ec;
    for (fs::directory_iterator it(dataFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!IsPrivateName(name, kPrivatePrefix) && !IsPrivateName(name, kMakingPrefix)) continue;
        if (!IsRealOwnFolder(it->path())) continue;
        const int fd = OpenExistingLock(it->path());
        if (fd < 0) continue;
        if (platform::TryLockFd(fd, platform::LockKind::Exclusive)) RemovePrivateFolder(it->path(), fd);
        ::close(fd);
    }
}

// One line of the list: a name the program writes in the folder, and, once written, what the file
// it wrote is. A name without a file yet is listed before its write begins, so that the safe
// write's temporary file of it that a killed run left goes too.
struct MadeEntry {
    std::string name;
    std::optional<CopyIdentity> made;
};
using MadeList = std::vector<MadeEntry>;

std::string ListLine(const MadeEntry& entry) {
    if (!entry.made) return entry.name;
    const CopyIdentity& m = *entry.made;
    return entry.name + "\t" + std::to_string(m.device) + " " + std::to_string(m.inode) + " " +
           std::to_string(m.size) + " " + std::to_string(m.modified);
}

std::optional<MadeEntry> ParseListLine(const std::string& line) {
    const std::size_t tab = line.find('\t');
    MadeEntry entry{line.substr(0, tab), std::nullopt};
    if (!platform::IsBareFileName(entry.name) || IsWorkingFolderOwnName(entry.name)) return std::nullopt;
    if (tab != std::string::npos) {
        std::istringstream fields(line.substr(tab + 1));
        unsigned long long device = 0, inode = 0;
        long long size = 0, modified = 0;
        if (!(fields >> device >> inode >> size >> modified)) return std::nullopt;
        entry.made = CopyIdentity{static_cast<dev_t>(device), static_cast<ino_t>(inode), static_cast<off_t>(size),
                                  static_cast<std::int64_t>(modified)};
    }
    return entry;
}

// The folder's list: nullopt when there is none, or when a file of its name is not the
// program's (no regular file of this user's, or not beginning with the list's first line).
std::optional<MadeList> ReadList(const fs::path& folder) {
    const int fd = ::open((folder / kMadeList).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    const std::optional<std::string> text = ReadOwnFile(fd);
    ::close(fd);
    if (!text) return std::nullopt;
    std::istringstream lines(*text);
    std::string line;
    if (!std::getline(lines, line) || line != kListMarker) return std::nullopt;
    MadeList list;
    while (std::getline(lines, line))
        if (auto entry = ParseListLine(line)) list.push_back(std::move(*entry));
    return list;
}

void WriteList(const fs::path& folder, const MadeList& list) {
    std::string text = std::string(kListMarker) + "\n";
    for (const MadeEntry& entry : list) text += ListLine(entry) + "\n";
    // The list itself is replaced, never a file that a link of its name leads to.
    platform::SafeFile out(folder / kMadeList, false, platform::Replaceable::OnlyARegularFile);
    out.Write(text);
    out.Commit(false);
}

MadeEntry* Find(MadeList& list, const std::string& name) {
    const auto it = std::find_if(list.begin(), list.end(), [&](const MadeEntry& e) { return e.name == name; });
    return it == list.end() ? nullptr : &*it;
}

// Whether the file at the path is the very file the program wrote under that name: known by what
// it is (device, inode, size and modification time), not by its name alone. A file put in its
// place since, or changed since, is not.
bool IsMade(const fs::path& path, const MadeList& list) {
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const MadeEntry& e) { return e.name == path.filename().string(); });
    return it != list.end() && it->made && IdentityOf(path.string()) == it->made;
}

// Whether something is there under the name (a link counts, whatever it leads to).
bool Occupied(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Removes what the program made in the folder (the files its list knows, as they were written) and
// the list; nothing else. A file of a listed name that is not the one written stays.
void EmptyFolder(const std::string& folder) {
    ForgetOwnCopies();
    if (!IsRealOwnFolder(folder)) return;
    const fs::path list = fs::path(folder) / kMadeList;
    if (const std::optional<MadeList> made = ReadList(folder)) {
        for (const MadeEntry& entry : *made) {
            const fs::path path = fs::path(folder) / entry.name;
            if (IsMade(path, *made)) ::unlink(path.c_str());
            // What a killed write of that name left beside it (its process is gone).
            if (!Occupied(path)) platform::RemoveAbandonedTemporaries(path);
        }
        ::unlink(list.c_str());
    }
    platform::RemoveAbandonedTemporaries(list);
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

bool WriteAsMade(const std::string& sPath, const std::function<void()>& write) {
    const fs::path path(sPath);
    const fs::path folder = path.parent_path();
    if (folder.lexically_normal() != fs::path(WorkingFolder()).lexically_normal()) {
        write();
        return true;
    }
    const std::string name = path.filename().string();
    if (!platform::IsBareFileName(name) || IsWorkingFolderOwnName(name)) return false;
    if (!Occupied(folder)) {
        write();  // it fails and says so
        return true;
    }
    if (!IsRealOwnFolder(folder)) return false;
    std::optional<MadeList> read = ReadList(folder);
    if (!read && Occupied(folder / kMadeList)) return false;  // a file of the list's name that is not the program's
    MadeList list = read.value_or(MadeList{});
    // Only the program's own file of that name is written over; a new name is listed first.
    if (Occupied(path) && !IsMade(path, list)) return false;
    try {
        if (!Find(list, name)) {
            list.push_back({name, std::nullopt});
            WriteList(folder, list);
        }
    } catch (...) {
        return false;
    }
    write();
    const std::optional<CopyIdentity> written = IdentityOf(sPath);
    Find(list, name)->made = written;
    try {
        WriteList(folder, list);
    } catch (...) {
        // Unknown to the list, the file could never be told from one of someone else's: it goes now.
        if (written && IdentityOf(sPath) == written) ::unlink(sPath.c_str());
        throw;
    }
    return true;
}

bool IsMadeHere(const std::string& sPath) {
    const fs::path path(sPath);
    const std::optional<MadeList> list = ReadList(path.parent_path());
    return list && IsMade(path, *list);
}

bool RemoveIfMade(const std::string& sPath) {
    if (!IsMadeHere(sPath)) return false;
    ForgetOwnCopy(sPath);
    return ::unlink(sPath.c_str()) == 0;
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
        if (m_iLockFd >= 0 && platform::TryLockFd(m_iLockFd, platform::LockKind::Exclusive) &&
            ::write(m_iLockFd, kLockMarker.data(), kLockMarker.size()) == static_cast<ssize_t>(kLockMarker.size()))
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
        RemovePrivateFolder(m_sFolder, m_iLockFd);
        if (gsWorkingFolder == m_sFolder) gsWorkingFolder.clear();
    }
    if (m_iLockFd >= 0) ::close(m_iLockFd);
    m_iLockFd = -1;
    m_sFolder.clear();
}

}  // namespace orv
