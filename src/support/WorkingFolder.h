#pragma once
// The working folder: a template is unpacked into it and packed from it. Normally it is the
// hidden Temp folder of the per-user data folder. Two programs running at once (two viewers, or
// a viewer and the screen saver) must never unpack into or pack from the same folder, so the
// first program claims Temp with a lock and any other program running at the same time works
// in a private folder of its own ("Temp-<pid>" beside it), which goes when that program ends
// or, should it die, at the next start of any of our programs.
#include <string>

namespace orv {

// The working folder of this process: gsAppDataPath + "/Temp" unless a claim gave this process
// a private one. No trailing separator.
std::string WorkingFolder();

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
// alive): every file in it goes and every note of an own copy is forgotten, so the folder holds
// nothing of a countdown opened before, of this run or another. Folders in it are left. Without a
// claim the folder may be another program's and nothing is touched. False when nothing was done.
bool EmptyWorkingFolder();

// Claims a working folder for the life of the object. The per-user data folder (gsAppDataPath)
// must be set and exist. Folders left behind by programs that are gone are removed first. What
// the run unpacked goes when the claim ends: the shared Temp folder is emptied while its lock is
// still held (no other program works in it then), a private folder is removed whole.
class WorkingFolderClaim {
public:
    WorkingFolderClaim();
    ~WorkingFolderClaim();
    WorkingFolderClaim(const WorkingFolderClaim&) = delete;
    WorkingFolderClaim& operator=(const WorkingFolderClaim&) = delete;

    // True when this process works in a private folder (another program holds Temp).
    bool IsPrivate() const { return m_bPrivate; }
    const std::string& Folder() const { return m_sFolder; }

    // Gives the folder back now (a private folder is removed); the destructor then does nothing.
    void Release();

private:
    int m_iLockFd = -1;
    bool m_bPrivate = false;
    std::string m_sFolder;
};

}  // namespace orv
