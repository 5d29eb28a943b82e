#pragma once
// Working folders as a run of the program that was killed left them: files listed as the
// program's own, as it lists what it writes (support/WorkingFolder.h), and a private folder's lock.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/WorkingFolder.h"

namespace fakes {

// Lists the files of these names, as they are now in the folder, as made there by the program.
inline void ListAsMadeByAnEarlierRun(const std::filesystem::path& folder, const std::vector<std::string>& names) {
    std::ofstream out(folder / orv::kMadeList, std::ios::binary | std::ios::trunc);
    out << orv::kMadeListFirstLine << "\n";
    for (const std::string& name : names) {
        struct stat info {};
        if (::lstat((folder / name).c_str(), &info) != 0) {
            out << name << "\n";
            continue;
        }
        out << name << "\t" << info.st_dev << " " << info.st_ino << " " << info.st_size << " "
            << (static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec) << "\n";
    }
}

// Makes the lock file of a private working folder, as the program makes it.
inline void MakePrivateLock(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / ".owner.lock", std::ios::binary | std::ios::trunc) << orv::kPrivateLockContents;
}

}  // namespace fakes
