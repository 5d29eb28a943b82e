#pragma once
// The working folder: a template is unpacked into it and packed from it. Two programs running at
// once (two viewers, or a viewer and the screen saver) must never unpack into or pack from the same
// folder, so the first program claims its machine's shared working folder with a lock and any
// other program running at the same time works in a private folder of its own ("Temp-<pid>"
// beside it), which goes when that program ends or, should it die, at a later start of one of our
// programs on the same machine.
//
// One home may be reached from several machines at once (a network home, a home on sshfs), whose
// process ids and locks do not meet: a lock taken on one machine may not be seen on another. So
// machines never share a working folder. The hidden Temp folder of the per-user data folder is
// the working folder of the machine that its marker ("Temp.machine", see kMachineMarker) names; another machine works
// in a folder of its own ("Temp-on-<host>"), marked the same way. A private folder's lock file
// names the machine and the process that made it. A program judges by process id and by lock only
// what its own machine made: a private folder of another machine stays unless it is plainly stale
// (its lock untouched for more than a day: a running program touches it every hour), and another
// machine's working folder is never emptied or written into.
//
// The program removes only what it made. A working folder is used only while it is a real folder
// of this user (a link, or anything else of that name, is neither used nor emptied: the program
// works in a private folder then). In the working folder the program removes only the files it
// wrote there itself, known by what they are and not by their names alone: a small list of the
// folder (kMadeList) holds each name before the file is written and, once it is, the file's
// device, inode, size, modification and status-change times and a digest of its bytes. So what a
// killed run made still goes at the next emptying, also after the disk was mounted again (which
// gives new device and inode numbers: then size, time and digest tell the file), while a file that
// someone else put there, or changed in any way (even with its time put back), is never touched.
// The list is advice, never a lock: a list of that name that is not the program's (empty, edited,
// not a file, unreadable) is left as it is and the program works in a private folder. A private
// folder goes only while it holds the program's own lock file and nobody holds that lock, and then
// only what the program made in it goes: the folder itself goes once nothing else is left in it.
#include <functional>
#include <string>
#include <string_view>

namespace orv {

// The list of the files the program made in a working folder: a first line of its own, then one
// line a file: its name, and once written a tab and its device, inode, size, modification time and
// status-change time (both in nanoseconds) and the digest of its bytes (support/FileDigest.h), in
// decimal, separated by blanks. Written durably (flushed to disk before it takes its name).
inline constexpr const char* kMadeList = ".made-here";
inline constexpr std::string_view kMadeListFirstLine = "Orvane Chronelle: files this program made in this folder";
// What a private folder's lock file begins with: a file of that name without it is not the
// program's. A second line names the machine and the process that made the folder
// (platform::ThisMachine(), a blank, the process id).
inline constexpr std::string_view kPrivateLockContents = "Orvane Chronelle: working folder lock\n";
// A machine's shared working folder names its machine in a file beside it, named as the folder
// followed by this ("Temp.machine"), whose one line is kMachineMarkerLine followed by the machine
// (platform::ThisMachine()).
inline constexpr const char* kMachineMarker = ".machine";
inline constexpr std::string_view kMachineMarkerLine = "Orvane Chronelle: working folder of the machine ";

// Why a template is not opened from, nor saved into, a working folder.
inline constexpr const char* kWorkingFolderRefusal =
    "A Countdown cannot be opened from or saved into the program's working folder, because the "
    "program removes what it unpacks there; please choose another folder.";

// The working folder of this process: gsAppDataPath + "/Temp" unless a claim gave this process
// a private one. No trailing separator.
std::string WorkingFolder();

// Whether the file at sPath lies directly in a working folder of a program of ours (Temp, this
// process's private folder or another program's), however the path leads there (links, ".."):
// folders are compared by what they are, not by name. A template there is neither opened nor saved.
bool LiesInAWorkingFolder(const std::string& sPath);

// Whether the folder is a working folder that another machine's marker names (or whose marker is
// not the program's): no program of this machine writes into it.
bool BelongsToAnotherMachine(const std::string& sFolder);

// Names that the working folder keeps for itself (the list, a private folder's lock, the write
// check of a starting program): no member of a template is ever written or removed under them.
bool IsWorkingFolderOwnName(const std::string& sName);

// Writes the file at sPath with `write` (which throws when the write fails) and, in the working
// folder, lists it as the program's own: its name before the write, what it is after. A path
// outside the working folder is just written. False, with nothing written, when the name is the
// folder's own, when something that the program did not make (or that changed since) has that
// name, when the working folder is no real folder of this user, or when the list cannot be
// written.
bool WriteAsMade(const std::string& sPath, const std::function<void()>& write);
// Whether the file at sPath is the very file the program wrote there, as its folder's list knows it.
bool IsMadeHere(const std::string& sPath);
// Removes the file at sPath when it is the very file the program wrote there; true when it went.
bool RemoveIfMade(const std::string& sPath);

// Moves this process to a private working folder when it holds the shared Temp folder: used when
// Temp holds, under a name the program must write, a file that the program did not make. What
// the run listed in Temp goes first. False when the process does not hold Temp or no private
// folder can be made.
bool MoveToPrivateWorkingFolder();

// The copies in the working folder that are this run's own: unpacked whole from the template
// opened in this run, or written by this run. The template file is the source of truth for its
// members; a file in the working folder that is not noted here (left by another countdown, or by
// an unpack that failed) is never taken for one of them.
// Notes the file at sPath, as it is now, as this run's own.
void NoteOwnCopy(const std::string& sPath);
// Forgets one file, or every file (a new template is unpacked).
void ForgetOwnCopy(const std::string& sPath);
void ForgetOwnCopies();
// Whether the file at sPath was noted and is still the file noted (the same file, size and
// modification time): a file replaced since is no longer this run's own.
bool IsOwnCopy(const std::string& sPath);

// Empties the working folder when this process holds it (a WorkingFolderClaim of this process is
// alive): every file that the list knows goes (the program made it, and it is still the file
// written), and so does the list; anything else in the folder stays. Every note of an own copy is
// forgotten, so the folder holds nothing of a countdown opened before, of this run or a killed one.
// A shared folder whose list is not the program's (see above) is left as it is, and the process
// moves to a private folder. Without a claim the folder may be another program's and nothing is
// touched. False when nothing was done.
bool EmptyWorkingFolder();

// Touches the lock files of this process's private folders, so that no program of another machine
// takes them for stale: the programs call it every hour (kKeepFreshEveryMinutes) while they run.
void KeepWorkingFolderFresh();
inline constexpr int kKeepFreshEveryMinutes = 60;

// Claims a working folder for the life of the object. The per-user data folder (gsAppDataPath)
// must be set and exist. Folders left behind by programs that are gone are removed first (only
// folders that hold the program's own lock naming a process of this machine that is gone, nobody
// holding the lock; or another machine's, stale). The machine's shared folder is made when it is
// missing. What the run made goes when the claim ends, and also when the process ends through
// exit() with the claim alive (the X connection lost): the shared folder is emptied while its lock
// is still held (no other program works in it then); a private folder is emptied, its lock is
// closed and removed, and the folder goes with them when nothing else is in it.
class WorkingFolderClaim {
public:
    WorkingFolderClaim();
    ~WorkingFolderClaim();
    WorkingFolderClaim(const WorkingFolderClaim&) = delete;
    WorkingFolderClaim& operator=(const WorkingFolderClaim&) = delete;

    // True when this process works in a private folder (another program holds the machine's
    // shared folder, or that is not a real folder of this user, or its list is not the program's).
    bool IsPrivate() const { return m_bPrivate; }
    const std::string& Folder() const { return m_sFolder; }

    // Gives the folder back now (a private folder goes, see above); the destructor then does nothing.
    void Release();

    // Gives Temp back and works in a private folder from now on; false when this claim does not
    // hold Temp (see MoveToPrivateWorkingFolder).
    bool MoveToPrivate();

    // Touches the private folder's lock file (see KeepWorkingFolderFresh).
    void KeepFresh();

private:
    void MakePrivate();

    int m_iLockFd = -1;
    bool m_bPrivate = false;
    std::string m_sFolder;
};

namespace testing {
// Called with the path of a private folder's lock file just before the file is removed.
void setBeforeLockRemovedHook(std::function<void(const std::string& lockPath)> hook);
// Makes the rename that gives a private folder its name without replacing another refuse with
// EINVAL, as NFS, FUSE file systems and FAT do (false: the system's answer again).
void setNoReplaceRenameRefused(bool refused);
}  // namespace testing

}  // namespace orv
