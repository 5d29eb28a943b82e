#include "support/WorkingFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/Descriptor.h"
#include "platform/FileLock.h"
#include "platform/Machine.h"
#include "platform/SafeWrite.h"
#include "platform/Text.h"
#include "support/FileDigest.h"
#include "support/Globals.h"

namespace orv {

namespace fs = std::filesystem;

namespace {

// A machine's shared folder keeps its lock beside it, under its name and this ending; a private
// folder keeps its own inside it.
constexpr const char* kSharedLockEnding = ".lock";
constexpr const char* kSharedFolder = "Temp";
constexpr const char* kMachineFolderPrefix = "Temp-on-";
constexpr const char* kPrivateLock = ".owner.lock";
constexpr const char* kPrivatePrefix = "Temp-";
constexpr const char* kMakingPrefix = ".making-";
// The data folder's write check of a starting program (support/DataFolder.h) is named so.
constexpr const char* kWriteCheckPrefix = ".write-check-";
constexpr std::string_view kListMarker = kMadeListFirstLine;
constexpr std::string_view kLockMarker = kPrivateLockContents;
// What another machine left goes only once it is plainly stale: its lock untouched this long.
constexpr std::time_t kStaleSeconds = 24 * 60 * 60;

// What makes a file the one that was noted: a file written again, put there by another, or
// changed in any way (its modification time put back too) differs in one of them.
struct FileStat {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
    std::int64_t changed = 0;   // status change, nanoseconds
    bool operator==(const FileStat&) const = default;
};

// What this process knows of its working folders. Never destroyed: the claims are given back from
// an exit handler too, and nothing of this may be gone by then.
struct Process {
    std::string workingFolder;  // empty: the shared Temp folder
    std::vector<std::pair<WorkingFolderClaim*, pid_t>> claims;  // the claims alive, with the process that made each
    WorkingFolderClaim* sharedHolder = nullptr;  // the claim of this process that holds its machine's shared folder
    std::map<std::string, FileStat> ownCopies;
    bool exitHandlerSet = false;
    std::function<void(const std::string&)> beforeLockRemoved;
    bool noReplaceRefused = false;
};

Process& TheProcess() {
    static Process* process = new Process;
    return *process;
}

std::map<std::string, FileStat>& OwnCopies() { return TheProcess().ownCopies; }

std::string CopyKey(const std::string& path) { return fs::path(path).lexically_normal().string(); }

std::int64_t Nanoseconds(const struct timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000000LL + t.tv_nsec; }

FileStat StatOf(const struct stat& info) {
    return FileStat{info.st_dev, info.st_ino, info.st_size, Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
}

// A regular file's identity (a link is not followed); nullopt for anything else.
std::optional<FileStat> IdentityOf(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return StatOf(info);
}

// The digest of the bytes of the regular file at the path (a link is not followed), when it is
// still the file `expected` says; nullopt otherwise.
std::optional<std::uint64_t> DigestOf(const std::string& path, const FileStat& expected) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::uint64_t> digest;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && StatOf(info) == expected) {
        const std::optional<DescriptorDigest> read = DigestOfDescriptor(fd);
        if (read && read->bytes == static_cast<std::uint64_t>(expected.size)) digest = read->digest;
    }
    ::close(fd);
    return digest;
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
// that the program wrote (it begins with the lock's marker), with the machine and the process it
// names (none: a lock file that names no machine). fd is -1 when there is none.
struct ExistingLock {
    int fd = -1;
    std::string machine;
    long pid = 0;
};
ExistingLock OpenExistingLock(const fs::path& folder) {
    ExistingLock lock;
    const int fd = ::open((folder / kPrivateLock).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return lock;
    const std::optional<std::string> text = ReadOwnFile(fd);
    if (!text || text->rfind(kLockMarker, 0) != 0) {
        ::close(fd);
        return lock;
    }
    lock.fd = fd;
    std::istringstream owner(text->substr(kLockMarker.size()));
    if (!(owner >> lock.machine >> lock.pid)) lock.machine.clear();
    return lock;
}

std::string LockContents() {
    return std::string(kLockMarker) + platform::ThisMachine() + " " + std::to_string(static_cast<long>(::getpid())) +
           "\n";
}

// Whether the file behind the descriptor has been left untouched for more than a day.
bool Stale(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && ::time(nullptr) - info.st_mtim.tv_sec > kStaleSeconds;
}

void EmptyFolder(const std::string& folder);

// Removes a private folder of this process or of one that is gone, whose lock is held through
// lockFd (closed here): what the program made in it (its list), its lock file, and then the folder
// itself when nothing else is left in it. Whatever else is found there stays, and so does the
// folder then. The lock file is closed before its name goes: NFS and FUSE file systems keep a
// removed file that is still open under a hidden name of its own in the folder, and the folder
// could never go. Both go through handles: the lock by its name in the folder found to be the
// user's own, and only when it is the file whose lock was held; the folder by its name in its
// parent, and only while that name still leads to the folder emptied.
void RemovePrivateFolder(const fs::path& folder, int lockFd) {
    platform::Descriptor held(lockFd);
    const platform::Descriptor parent(::open(folder.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.Valid()) return;
    const std::string name = folder.filename().string();
    const platform::Descriptor own(
        ::openat(parent.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat folderInfo {};
    if (!own.Valid() || ::fstat(own.Get(), &folderInfo) != 0 || folderInfo.st_uid != ::geteuid()) return;
    EmptyFolder(folder.string());
    struct stat heldInfo {};
    struct stat named {};
    const bool ours = held.Valid() && ::fstat(held.Get(), &heldInfo) == 0 &&
                      ::fstatat(own.Get(), kPrivateLock, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                      heldInfo.st_dev == named.st_dev && heldInfo.st_ino == named.st_ino;
    held.Reset();
    if (ours) {
        if (TheProcess().beforeLockRemoved) TheProcess().beforeLockRemoved((folder / kPrivateLock).string());
        ::unlinkat(own.Get(), kPrivateLock, 0);
    }
    struct stat now {};
    if (::fstatat(parent.Get(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == folderInfo.st_dev &&
        now.st_ino == folderInfo.st_ino)
        ::unlinkat(parent.Get(), name.c_str(), AT_REMOVEDIR);
}

// Removes private folders whose owner is gone: folders of the program's names, of this user, that
// hold the program's lock file while nobody holds that lock, and whose lock names a process of this
// machine that is gone (or one of an earlier boot of this host). A folder of another machine (or
// whose lock names none) goes only when it is plainly stale, as its process and its lock cannot be
// judged from here. A folder without the lock file (the user's own "Temp-2025", a folder being
// made this moment) and one whose lock is held (by a program in another pid namespace too) stay;
// of one that goes, only what the program made in it goes (see RemovePrivateFolder).
void RemoveAbandonedFolders(const fs::path& dataFolder) {
    std::error_code ec;
    for (fs::directory_iterator it(dataFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!IsPrivateName(name, kPrivatePrefix) && !IsPrivateName(name, kMakingPrefix)) continue;
        if (!IsRealOwnFolder(it->path())) continue;
        const ExistingLock lock = OpenExistingLock(it->path());
        if (lock.fd < 0) continue;
        const platform::ProcessFate fate =
            lock.machine.empty() ? platform::ProcessFate::OtherMachine : platform::FateOf(lock.machine, lock.pid);
        const bool gone = fate == platform::ProcessFate::Gone ||
                          (fate == platform::ProcessFate::OtherMachine && Stale(lock.fd));
        if (gone && platform::TryLockFd(lock.fd, platform::LockKind::Exclusive)) RemovePrivateFolder(it->path(), lock.fd);
        else ::close(lock.fd);
    }
}

// One line of the list: a name the program writes in the folder, and, once written, what the file
// it wrote is. A name without a file yet is listed before its write begins, so that the safe
// write's temporary file of it that a killed run left goes too.
struct Written {
    FileStat stat;
    bool statusTimeKnown = true;          // false in a line of an older version
    std::optional<std::uint64_t> digest;  // none in a line of an older version
};
struct MadeEntry {
    std::string name;
    std::optional<Written> made;
};
using MadeList = std::vector<MadeEntry>;

std::string ListLine(const MadeEntry& entry) {
    if (!entry.made) return entry.name;
    const FileStat& m = entry.made->stat;
    std::string line = entry.name + "\t" + std::to_string(m.device) + " " + std::to_string(m.inode) + " " +
                       std::to_string(m.size) + " " + std::to_string(m.modified);
    if (entry.made->statusTimeKnown && entry.made->digest)
        line += " " + std::to_string(m.changed) + " " + std::to_string(*entry.made->digest);
    return line;
}

std::optional<MadeEntry> ParseListLine(const std::string& line) {
    const std::size_t tab = line.find('\t');
    MadeEntry entry{line.substr(0, tab), std::nullopt};
    if (!platform::IsBareFileName(entry.name) || IsWorkingFolderOwnName(entry.name)) return std::nullopt;
    if (tab != std::string::npos) {
        std::istringstream fields(line.substr(tab + 1));
        unsigned long long device = 0, inode = 0, digest = 0;
        long long size = 0, modified = 0, changed = 0;
        if (!(fields >> device >> inode >> size >> modified)) return std::nullopt;
        Written written;
        written.stat = FileStat{static_cast<dev_t>(device), static_cast<ino_t>(inode), static_cast<off_t>(size),
                                static_cast<std::int64_t>(modified), 0};
        // A line of the older version ends here: the file is known by its device, inode, size and time.
        if (fields >> changed >> digest) {
            written.stat.changed = static_cast<std::int64_t>(changed);
            written.digest = static_cast<std::uint64_t>(digest);
        } else {
            written.statusTimeKnown = false;
        }
        entry.made = written;
    }
    return entry;
}

// The folder's list: nullopt when there is none, or when a file of its name is not the
// program's (no regular file of this user's, or not beginning with the list's first line). Lines
// may end in CR LF.
std::optional<MadeList> ReadList(const fs::path& folder) {
    const int fd = ::open((folder / kMadeList).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    const std::optional<std::string> text = ReadOwnFile(fd);
    ::close(fd);
    if (!text) return std::nullopt;
    std::istringstream lines(*text);
    std::string line;
    const auto next = [&] {
        if (!std::getline(lines, line)) return false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    };
    if (!next() || line != kListMarker) return std::nullopt;
    MadeList list;
    while (next())
        if (auto entry = ParseListLine(line)) list.push_back(std::move(*entry));
    return list;
}

// Writes the list durably: a list that a power cut left empty would say nothing of the files.
void WriteList(const fs::path& folder, const MadeList& list) {
    std::string text = std::string(kListMarker) + "\n";
    for (const MadeEntry& entry : list) text += ListLine(entry) + "\n";
    // The list itself is replaced, never a file that a link of its name leads to.
    platform::SafeFile out(folder / kMadeList, false, platform::Replaceable::OnlyARegularFile);
    out.Write(text);
    out.Commit(true);
}

MadeEntry* Find(MadeList& list, const std::string& name) {
    const auto it = std::find_if(list.begin(), list.end(), [&](const MadeEntry& e) { return e.name == name; });
    return it == list.end() ? nullptr : &*it;
}

// Whether the file at the path is the very file the program wrote under that name: known by what
// it is, not by its name alone. The same file (device and inode) with the size and both times it
// had as written; or, where the numbers are not those written (the disk was mounted again, and
// FAT, exFAT and network file systems then number their files anew), a file of that size and
// modification time whose bytes have the digest written. A file put in its place since, or changed
// since in any way (its modification time put back too: the status-change time tells), is not.
bool IsMade(const fs::path& path, const MadeList& list) {
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const MadeEntry& e) { return e.name == path.filename().string(); });
    if (it == list.end() || !it->made) return false;
    const std::optional<FileStat> now = IdentityOf(path.string());
    if (!now) return false;
    const Written& made = *it->made;
    if (now->size != made.stat.size || now->modified != made.stat.modified) return false;
    if (now->device == made.stat.device && now->inode == made.stat.inode)
        return !made.statusTimeKnown || now->changed == made.stat.changed;
    return made.digest && DigestOf(path.string(), *now) == made.digest;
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
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
}

// Makes a shared folder when nothing has that name; true when it is a real folder of this user now.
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

// The marker of a shared working folder lies beside it: its name and kMachineMarker.
fs::path MarkerPath(const fs::path& folder) { return folder.string() + kMachineMarker; }

// Whose a shared working folder is, by its marker.
enum class Marked {
    Nobody,         // no marker yet
    ThisMachine,    // this machine, or an earlier boot of this host (whose programs are all gone)
    OtherMachine,   // another machine, or a marker that is not the program's
};
Marked MarkerOf(const fs::path& folder, std::string* machine = nullptr) {
    const int fd = ::open(MarkerPath(folder).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT ? Marked::Nobody : Marked::OtherMachine;
    const std::optional<std::string> text = ReadOwnFile(fd);
    ::close(fd);
    if (!text || text->rfind(kMachineMarkerLine, 0) != 0) return Marked::OtherMachine;
    std::string named = text->substr(kMachineMarkerLine.size());
    while (!named.empty() && (named.back() == '\n' || named.back() == '\r')) named.pop_back();
    if (machine) *machine = named;
    return platform::FateOf(named, static_cast<long>(::getpid())) == platform::ProcessFate::OtherMachine
               ? Marked::OtherMachine
               : Marked::ThisMachine;
}

std::string MarkerContents() { return std::string(kMachineMarkerLine) + platform::ThisMachine() + "\n"; }

// Makes the shared folder this machine's, when no other machine's marker names it: a folder
// without a marker gets this machine's (made so that of two machines marking it at once, one
// wins), and one marked by an earlier boot of this host is marked anew. True when it is this
// machine's now. Called while the folder's lock is held, so no program of this machine marks it
// at the same time.
bool MarkAsThisMachines(const fs::path& folder) {
    const fs::path marker = MarkerPath(folder);
    // Written whole under a name of its own, then linked to the marker's name, which a link never
    // takes from another file: a marker is never seen half written, nor left empty by a crash.
    const std::string text = MarkerContents();
    // The scratch file is made new (never an existing file of that name, whatever it is), and
    // only the file made goes again.
    const std::string scratch = marker.string() + ".new-" + platform::ThisMachine() + "-" + std::to_string(::getpid());
    fs::path unnamed;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        unnamed = attempt == 0 ? scratch : scratch + "-" + std::to_string(attempt);
        fd = ::open(unnamed.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    struct stat made {};
    const bool written = ::fstat(fd, &made) == 0 &&
                         ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    int linked = written ? ::link(unnamed.c_str(), marker.c_str()) : -1;
    int why = errno;
    if (written && linked != 0 && why != EEXIST) {
        // A file system without links (FAT, exFAT): the marker is made where none is, and written.
        const int direct = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        why = errno;
        if (direct >= 0) {
            linked = ::write(direct, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(direct) == 0
                         ? 0
                         : -1;
            ::close(direct);
        }
    }
    struct stat named {};
    if (::lstat(unnamed.c_str(), &named) == 0 && named.st_dev == made.st_dev && named.st_ino == made.st_ino)
        ::unlink(unnamed.c_str());
    if (!written) return false;
    if (linked == 0) return true;
    errno = why;
    if (errno != EEXIST) return false;
    std::string machine;
    if (MarkerOf(folder, &machine) != Marked::ThisMachine) return false;
    if (machine == platform::ThisMachine()) return true;
    try {
        platform::SafeFile out(marker, false, platform::Replaceable::OnlyARegularFile);
        out.Write(MarkerContents());
        out.Commit(true);
    } catch (...) {
        return false;
    }
    return true;
}

// Whether the folder's list is there but is not the program's.
bool ListIsForeign(const fs::path& folder) { return Occupied(folder / kMadeList) && !ReadList(folder); }

// The renameat2 of a folder that never replaces another, as a test may make it refuse.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
    if (TheProcess().noReplaceRefused) {
        errno = EINVAL;
        return -1;
    }
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
}

// Where the rename that never replaces is refused (NFS, FUSE, FAT): the folder is made under its
// name (mkdir makes nothing in the place of another), and the locked lock file moves into it (the
// lock stays with the open file), so the folder is never found with a lock file nobody holds.
// False, with errno set, when the folder could not be made or the lock not moved.
bool MoveIntoNewFolder(const fs::path& making, const fs::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0) return false;
    if (::rename((making / kPrivateLock).c_str(), (folder / kPrivateLock).c_str()) != 0) {
        const int why = errno;
        ::rmdir(folder.c_str());
        errno = why;
        return false;
    }
    ::rmdir(making.c_str());
    return true;
}

// Points this process at a working folder (Temp when empty).
void WorkIn(const std::string& folder) {
    Process& p = TheProcess();
    p.workingFolder.clear();
    if (!folder.empty() && fs::path(folder) != fs::path(gsAppDataPath) / kSharedFolder) p.workingFolder = folder;
}

// Gives back what the claims of this process still hold when it ends through exit() (the X
// connection lost, a return from main before the claim was given back): only the claims this
// process made, not those of a parent it was forked from.
void ReleaseClaimsAtExit() {
    const auto claims = TheProcess().claims;
    for (auto it = claims.rbegin(); it != claims.rend(); ++it)
        if (it->second == ::getpid()) it->first->Release();
}

}  // namespace

std::string WorkingFolder() {
    const Process& p = TheProcess();
    return p.workingFolder.empty() ? gsAppDataPath + "/" + kSharedFolder : p.workingFolder;
}

bool BelongsToAnotherMachine(const std::string& sFolder) { return MarkerOf(sFolder) == Marked::OtherMachine; }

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
    if (!TheProcess().workingFolder.empty()) folders.push_back(TheProcess().workingFolder);
    for (fs::directory_iterator it(dataFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A machine's own shared folder, by its marker.
        if (name.rfind(kMachineFolderPrefix, 0) == 0 && IsRealOwnFolder(it->path()) &&
            Occupied(MarkerPath(it->path()))) {
            folders.push_back(it->path());
            continue;
        }
        if (!IsPrivateName(name, kPrivatePrefix) && !IsPrivateName(name, kMakingPrefix)) continue;
        const ExistingLock lock = OpenExistingLock(it->path());  // a user's "Temp-2025" is no working folder
        if (lock.fd < 0) continue;
        ::close(lock.fd);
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
    const std::optional<FileStat> written = IdentityOf(sPath);
    if (written) Find(list, name)->made = Written{*written, true, DigestOf(sPath, *written)};
    try {
        // A file whose bytes could not be read back is listed by name only: it is not taken for
        // the program's own, and so it stays.
        if (written && !Find(list, name)->made->digest) Find(list, name)->made.reset();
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

bool MoveToPrivateWorkingFolder() {
    WorkingFolderClaim* holder = TheProcess().sharedHolder;
    return holder != nullptr && holder->MoveToPrivate();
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

bool EmptyWorkingFolder() {
    Process& p = TheProcess();
    if (p.claims.empty()) return false;
    EmptyFolder(WorkingFolder());
    // A list that is not the program's says nothing of what is there: it is left as it is, and so
    // is the folder, and this process works in a private folder instead.
    if (p.sharedHolder && ListIsForeign(p.sharedHolder->Folder())) p.sharedHolder->MoveToPrivate();
    return true;
}

void KeepWorkingFolderFresh() {
    for (const auto& [claim, pid] : TheProcess().claims)
        if (pid == ::getpid()) claim->KeepFresh();
}

WorkingFolderClaim::WorkingFolderClaim() {
    Process& p = TheProcess();
    if (!p.exitHandlerSet) {
        p.exitHandlerSet = true;
        std::atexit(ReleaseClaimsAtExit);
    }
    const fs::path dataFolder(gsAppDataPath);
    RemoveAbandonedFolders(dataFolder);

    // This machine's shared folder: Temp, unless another machine's marker names it; then a folder
    // of this host's own.
    const fs::path candidates[] = {dataFolder / kSharedFolder,
                                   dataFolder / (kMachineFolderPrefix + platform::ThisMachine().substr(
                                                                            0, platform::ThisMachine().rfind('_')))};
    for (const fs::path& folder : candidates) {
        if (MarkerOf(folder) == Marked::OtherMachine) continue;
        m_iLockFd = OpenLockFile(folder.string() + kSharedLockEnding);
        const bool locked = m_iLockFd >= 0 && platform::TryLockFd(m_iLockFd, platform::LockKind::Exclusive);
        // The folder is used only as a real folder of this user: a link (to the user's documents, to
        // the runtime folder) or a file of that name is left as it is, and a private folder takes
        // its place; so does a list in it that is not the program's. The lock is given back, so
        // another program finds the same.
        bool another = false;
        if (locked && SharedFolderUsable(folder) && !ListIsForeign(folder)) {
            another = !MarkAsThisMachines(folder);
            if (!another) {
                m_sFolder = folder.string();
                p.sharedHolder = this;
                p.claims.emplace_back(this, ::getpid());
                WorkIn(m_sFolder);
                return;
            }
        }
        if (m_iLockFd >= 0) ::close(m_iLockFd);
        m_iLockFd = -1;
        if (!another) break;  // another machine marked it first: the next candidate
    }
    MakePrivate();
    p.claims.emplace_back(this, ::getpid());
    WorkIn(m_sFolder);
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
        // The lock file gets its name only once it is locked: a clean-up never finds it free. It
        // names this machine and this process.
        const fs::path unnamed = making / (std::string(kPrivateLock) + ".new");
        const std::string contents = LockContents();
        m_iLockFd = ::open(unnamed.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_iLockFd >= 0 && platform::TryLockFd(m_iLockFd, platform::LockKind::Exclusive) &&
            ::write(m_iLockFd, contents.data(), contents.size()) == static_cast<ssize_t>(contents.size()))
            ::rename(unnamed.c_str(), (making / kPrivateLock).c_str());
        for (int n = 0; n < kTries; ++n) {
            const fs::path candidate = numbered(kPrivatePrefix, n);
            bool moved = RenameNoReplace(making, candidate) == 0;
            if (!moved && (errno == EINVAL || errno == ENOSYS)) moved = MoveIntoNewFolder(making, candidate);
            if (moved) {
                folder = candidate;
                break;
            }
            if (errno != EEXIST) break;
        }
    } else {
        folder = numbered(kPrivatePrefix, 0);  // nothing can be made: every write there fails and says so
    }
    m_sFolder = folder.string();
}

bool WorkingFolderClaim::MoveToPrivate() {
    if (m_sFolder.empty() || m_bPrivate) return false;
    EmptyFolder(m_sFolder);
    Process& p = TheProcess();
    if (p.sharedHolder == this) p.sharedHolder = nullptr;
    if (m_iLockFd >= 0) ::close(m_iLockFd);
    m_iLockFd = -1;
    MakePrivate();
    WorkIn(m_sFolder);
    return true;
}

void WorkingFolderClaim::KeepFresh() {
    if (m_bPrivate && m_iLockFd >= 0) ::futimens(m_iLockFd, nullptr);
}

WorkingFolderClaim::~WorkingFolderClaim() { Release(); }

void WorkingFolderClaim::Release() {
    if (m_sFolder.empty()) return;
    // What this run made goes; the lock is still held, so no other program works here.
    EmptyFolder(m_sFolder);
    Process& p = TheProcess();
    p.claims.erase(std::remove_if(p.claims.begin(), p.claims.end(), [this](const auto& c) { return c.first == this; }),
                   p.claims.end());
    if (p.sharedHolder == this) p.sharedHolder = nullptr;
    if (m_bPrivate) {
        RemovePrivateFolder(m_sFolder, m_iLockFd);  // closes the lock
        m_iLockFd = -1;
    }
    if (m_iLockFd >= 0) ::close(m_iLockFd);
    m_iLockFd = -1;
    // The process works in the folder of a claim still alive, or Temp again.
    if (WorkingFolder() == m_sFolder) WorkIn(p.claims.empty() ? std::string() : p.claims.back().first->Folder());
    m_sFolder.clear();
}

namespace testing {
void setBeforeLockRemovedHook(std::function<void(const std::string& lockPath)> hook) {
    TheProcess().beforeLockRemoved = std::move(hook);
}
void setNoReplaceRenameRefused(bool refused) { TheProcess().noReplaceRefused = refused; }
}  // namespace testing

}  // namespace orv
