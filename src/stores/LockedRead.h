#pragma once
// Reading a whole file that the other program may hold: the read takes a shared advisory lock
// and waits for it a few seconds at most, so a file held for longer fails to open instead of
// keeping the user waiting.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace orv::LockedRead {

inline constexpr std::chrono::milliseconds kWaitLimit{3000};

inline constexpr std::uintmax_t kNoSizeLimit = static_cast<std::uintmax_t>(-1);

// The bytes of the file. RunTimeError 53 when it is missing, 75 when it is not a regular file,
// cannot be read or holds more than `maxBytes` bytes, 70 when it cannot be opened for reading or
// another program still holds it locked after `waitLimit`.
std::string ReadFileShared(const std::filesystem::path& path,
                           std::chrono::milliseconds waitLimit = kWaitLimit,
                           std::uintmax_t maxBytes = kNoSizeLimit);

}  // namespace orv::LockedRead
