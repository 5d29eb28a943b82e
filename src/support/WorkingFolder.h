#pragma once
// The working folder: a template is unpacked into it and packed from it. Normally it is the
// hidden Temp folder of the per-user data folder. Two programs running at once (two viewers, or
// a viewer and the screen saver) must never unpack into or pack from the same folder, so the
// first program claims Temp with a lock and any other program running at the same time works
// in a private folder of its own ("Temp-<pid>" beside it), which goes when that program ends
// or, should it die, at the next start of any of our programs.
//
// The program removes only what it made. Temp is used only while it is a real folder of this
// user (a link, or anything else of that name, is neither used nor emptied: the program works in
// a private folder then). In the working folder the program removes only the files it wrote there
// itself, known by what they are and not by their names alone: a small list of the folder
// (kMadeList) holds each name before the file is written and, once it is, the file's device,
// inode, size and modification time. So what a killed run made still goes at the next emptying,
// while a file that someone else put there, under any name, is never touched. A private folder
// goes only while it holds the program's own lock file and nobody holds that lock, and then only
// what the program made in it goes: the folder itself goes once nothing else is left in it.
#include <functional>
#include <string>
#include <string_view>

namespace orv {

// The list of the files the program made in a working folder: a first line of its own, then one
// line a file: its name, and once written a tab and its device, inode, size and modification time
// in nanoseconds, in decimal, separated by blanks.
inline constexpr const char* kMadeList = ".made-here";
inline constexpr std::string_view kMadeListFirstLine = "Orvane Chronelle: files this program made in this folder";
// What a private folder's lock file holds: a file of that name without it is not the program's.
inline constexpr std::string_view kPrivateLockContents = "Orvane Chronelle: working folder lock\n";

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
// written), and so does the list; anything else in the folder stays. Every note of an own copy is forgotten, so the folder holds
// nothing of a countdown opened before, of this run or a killed one. Without a claim the folder
// may be another program's and nothing is touched. False when nothing was done.
bool EmptyWorkingFolder();

// Claims a working folder for the life of the object. The per-user data folder (gsAppDataPath)
// must be set and exist. Folders left behind by programs that are gone are removed first (only
// folders that hold the program's own lock, nobody holding it). Temp is made when it is missing.
// What the run made goes when the claim ends: the shared Temp folder is emptied while its lock is
// still held (no other program works in it then); a private folder is emptied, its lock goes, and
// the folder goes with them when nothing else is in it.
class WorkingFolderClaim {
public:
    WorkingFolderClaim();
    ~WorkingFolderClaim();
    WorkingFolderClaim(const WorkingFolderClaim&) = delete;
    WorkingFolderClaim& operator=(const WorkingFolderClaim&) = delete;

    // True when this process works in a private folder (another program holds Temp, or Temp is
    // not a real folder of this user).
    bool IsPrivate() const { return m_bPrivate; }
    const std::string& Folder() const { return m_sFolder; }

    // Gives the folder back now (a private folder goes, see above); the destructor then does nothing.
    void Release();

    // Gives Temp back and works in a private folder from now on; false when this claim does not
    // hold Temp (see MoveToPrivateWorkingFolder).
    bool MoveToPrivate();

private:
    void MakePrivate();

    int m_iLockFd = -1;
    bool m_bPrivate = false;
    std::string m_sFolder;
};

}  // namespace orv
