#pragma once
// Working folders as a run of the program that was killed left them: files listed as the
// program's own, as it lists what it writes (support/WorkingFolder.h), and a private folder's lock.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Machine.h"
#include "support/FileDigest.h"
#include "support/WorkingFolder.h"

namespace fakes {

// A process id that no process has: above the largest the kernel gives (4194304).
inline constexpr long kGonePid = 2147483000L;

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
        std::uint64_t digest = 0;
        const int fd = ::open((folder / name).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            if (const auto read = orv::DigestOfDescriptor(fd)) digest = read->digest;
            ::close(fd);
        }
        out << name << "\t" << info.st_dev << " " << info.st_ino << " " << info.st_size << " "
            << (static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec) << " "
            << (static_cast<long long>(info.st_ctim.tv_sec) * 1000000000LL + info.st_ctim.tv_nsec) << " " << digest
            << "\n";
    }
}

// Makes the lock file of a private working folder, as the program makes it: made on this machine
// (or the one named) by the process `pid` (by default one that is gone).
inline void MakePrivateLock(const std::filesystem::path& folder, long pid = kGonePid,
                            const std::string& machine = platform::ThisMachine()) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / ".owner.lock", std::ios::binary | std::ios::trunc)
        << orv::kPrivateLockContents << machine << " " << pid << "\n";
}

}  // namespace fakes
