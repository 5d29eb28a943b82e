#include "support/DataFolder.h"

#include <unistd.h>

#include <system_error>
#include <vector>

#include "platform/ErrorBox.h"
#include "platform/Machine.h"
#include "platform/RunTimeError.h"
#include "platform/SafeWrite.h"
#include "support/WorkingFolder.h"
#include "support/clsZTWindowSystem.h"

namespace orv {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kProbeBytes = 4096;

// The folders below the data folder that a program writes into.
constexpr const char* kWorkFolders[] = {"Countdowns", "Templates", "Temp"};

std::string ReasonOf(int systemError, const std::string& fallback) {
    return systemError != 0 ? std::generic_category().message(systemError) : fallback;
}

// The folders of `folder` (itself included) that do not exist yet, the outermost first.
std::vector<fs::path> MissingLevels(const fs::path& folder) {
    std::vector<fs::path> missing;
    std::error_code ec;
    for (fs::path p = folder; !p.empty() && !fs::exists(fs::symlink_status(p, ec)); p = p.parent_path()) {
        missing.insert(missing.begin(), p);
        if (p == p.parent_path()) break;
    }
    return missing;
}

// Removes the folders made here, the innermost first; a folder that is not empty stays.
void RemoveMade(const std::vector<fs::path>& made) {
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        std::error_code ec;
        fs::remove(*it, ec);
    }
}

}  // namespace

std::optional<FolderWriteProblem> ProbeFolderWrite(const fs::path& folder, bool flushToDisk) {
    // Named with this machine beside the process id: a program of another machine sharing the home
    // may probe the same folder with the same process id.
    const fs::path probe =
        folder / (".write-check-" + platform::ThisMachine() + "-" + std::to_string(static_cast<long>(::getpid())));
    try {
        platform::WriteFileAtomic(probe, std::string(kProbeBytes, '\0'), flushToDisk);
    } catch (const platform::FileError& e) {
        return FolderWriteProblem{e.Number(), ReasonOf(e.SystemError(), e.Description())};
    } catch (const platform::RunTimeError& e) {
        return FolderWriteProblem{e.Number(), e.Description()};
    }
    std::error_code ec;
    fs::remove(probe, ec);
    return std::nullopt;
}

std::string UnusableDataFolderText(const fs::path& folder, const std::string& reason, bool made) {
    return std::string(made ? "The per-user data folder cannot be made (" : "The per-user data folder cannot be written (") +
           reason + "):\r\n" + folder.string() + "\r\nThis program cannot continue.";
}

std::string UsableDataFolder() {
    const std::string found = clsZTWindowSystem().AppData();
    if (found.empty()) return found;  // AppData has said why
    const fs::path dataFolder(found);
    const auto refuse = [&](const fs::path& folder, long number, const std::string& reason, bool made) {
        platform::ShowStandardError(platform::ErrorLabel::Inline("AppData "), number,
                                    UnusableDataFolderText(folder, reason, made));
        return std::string();
    };

    const std::vector<fs::path> missing = MissingLevels(dataFolder);
    std::error_code ec;
    fs::create_directories(dataFolder, ec);
    if (!ec && !fs::is_directory(dataFolder, ec)) ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) {
        RemoveMade(missing);
        return refuse(dataFolder, platform::ErrorNumberOf(ec, dataFolder), ec.message(), true);
    }

    std::vector<fs::path> folders{dataFolder};
    // A link in a folder's place is not followed: the write check lands in the user's folders only
    // where the program works (a link named Temp is not used, support/WorkingFolder.h).
    // Nor does it go into a working folder that another machine's programs work in (its marker
    // says so): this machine works in a folder of its own then.
    for (const char* name : kWorkFolders)
        if (fs::is_directory(fs::symlink_status(dataFolder / name, ec)) && !BelongsToAnotherMachine(dataFolder / name))
            folders.push_back(dataFolder / name);
    for (const fs::path& folder : folders) {
        if (const auto problem = ProbeFolderWrite(folder, folder == dataFolder)) {
            RemoveMade(missing);
            return refuse(folder, problem->number, problem->reason, false);
        }
    }
    return found;
}

}  // namespace orv
