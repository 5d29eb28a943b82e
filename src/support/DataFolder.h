#pragma once
// The per-user data folder made ready before a program works in it. A folder that cannot be
// made or written (a read-only home, a read-only or full disk, a folder owned by someone else)
// is handled as a missing one: one box names the folder and says why, and the program ends
// without writing anything anywhere.
#include <filesystem>
#include <optional>
#include <string>

namespace orv {

// Why a folder cannot take a file: the run time's error number and the system's reason
// ("Read-only file system", "No space left on device", "Permission denied").
struct FolderWriteProblem {
    long number = 0;
    std::string reason;
};

// Writes a small file into the folder through the safe write and removes it again; nullopt when
// the folder took the file. A block is written, which a full disk refuses even where it would
// still take an empty file; flushed to disk when asked, so that a file system that tells of a
// full disk only then shows it too.
std::optional<FolderWriteProblem> ProbeFolderWrite(const std::filesystem::path& folder, bool flushToDisk = true);

// The per-user data folder (clsZTWindowSystem::AppData), made when it is missing, shown to take
// a file (flushed to disk), and so are the folders of it that exist already (Countdowns,
// Templates, Temp; on the same disk as a rule, so without a flush each). Empty after one box
// when there is none (AppData's box) or it cannot be made or written: the standard error box
// labelled "AppData ", with the folder, the reason and the run time's number. What this made
// for the test goes again, so a failure leaves nothing behind.
std::string UsableDataFolder();

// The text of that box for a folder and its problem.
std::string UnusableDataFolderText(const std::filesystem::path& folder, const std::string& reason, bool made);

}  // namespace orv
