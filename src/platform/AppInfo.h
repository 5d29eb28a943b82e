#pragma once
#include <string>

namespace platform {

inline constexpr const char* kProductName = "Orvane Chronelle";
inline constexpr int kVersionMajor = ORV_VERSION_MAJOR;
inline constexpr int kVersionMinor = ORV_VERSION_MINOR;
inline constexpr int kVersionRevision = ORV_VERSION_PATCH;

// "6.2.6"
std::string VersionText();

}  // namespace platform
