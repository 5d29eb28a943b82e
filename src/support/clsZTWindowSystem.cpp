/*
 * Answers system queries on a Unix-like system. AppData builds the per-user data folder from
 * XDG_DATA_HOME, or else from HOME, using AbsoluteFrom. GetFreeDiskSpace asks std::filesystem, and
 * Wait hands the pause to the platform waiter. AppData stores its result in m_sAppData, where the
 * next call replaces any text that setAppData put there.
 */
#include "support/clsZTWindowSystem.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/ErrorBox.h"
#include "platform/Waiter.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// An environment value that names an absolute folder, or nothing.
std::string AbsoluteFrom(const char* variable) {
    const char* value = std::getenv(variable);
    // An unset or empty variable gives the empty text, and callers treat that as "no folder".
    if (!value || !*value) return {};
    const fs::path p(value);
    // "/a/b/" and "/a//b" name the folder "/a/b".
    if (!p.is_absolute()) return {};
    // The normal form keeps a trailing slash ("/a/b/" stays "/a/b/"), so the loop strips it. It
    // stops at one character, so "/" survives.
    std::string normal = p.lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return normal;
}

}  // namespace

std::string clsZTWindowSystem::GetVersion32() { return "Unknown"; }

double clsZTWindowSystem::GetFreeDiskSpace(const std::string& DiskID) {
    std::error_code ec;
    // The error_code overload reports failure instead of throwing, so a missing path gives 0.
    const fs::space_info info = fs::space(DiskID, ec);
    return ec ? 0.0 : static_cast<double>(info.available);
}

std::string clsZTWindowSystem::WindowsDir() { return "/"; }
std::string clsZTWindowSystem::SystemDir() { return "/"; }

std::string clsZTWindowSystem::AppData() {
    std::string base = AbsoluteFrom("XDG_DATA_HOME");
    if (base.empty()) {
        const std::string home = AbsoluteFrom("HOME");
        // This is the usual XDG fallback, applied only when XDG_DATA_HOME gave nothing usable.
        if (!home.empty()) base = (fs::path(home) / ".local" / "share").string();
    }
    if (base.empty()) {
        platform::ShowStandardError(platform::ErrorLabel::Inline("AppData "), 76,
                                    "No per-user data folder: neither XDG_DATA_HOME nor HOME names an absolute folder.");
        // The stored value is cleared so an earlier folder does not linger after a failed call.
        m_sAppData.clear();
        return m_sAppData;
    }
    m_sAppData = (fs::path(base) / "Orvane Chronelle").string();
    return m_sAppData;
}

void clsZTWindowSystem::Wait(std::int32_t dwMilliseconds) { platform::waiter().Wait(dwMilliseconds); }

}  // namespace orv
