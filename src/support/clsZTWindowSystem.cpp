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
    if (!value || !*value) return {};
    const fs::path p(value);
    return p.is_absolute() ? p.lexically_normal().string() : std::string();
}

std::string WithoutTrailingSlash(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

}  // namespace

std::string clsZTWindowSystem::GetVersion32() { return "Unknown"; }

double clsZTWindowSystem::GetFreeDiskSpace(const std::string& DiskID) {
    std::error_code ec;
    const fs::space_info info = fs::space(DiskID, ec);
    return ec ? 0.0 : static_cast<double>(info.available);
}

std::string clsZTWindowSystem::WindowsDir() { return "/"; }
std::string clsZTWindowSystem::SystemDir() { return "/"; }

std::string clsZTWindowSystem::AppData() {
    std::string base = AbsoluteFrom("XDG_DATA_HOME");
    if (base.empty()) {
        const std::string home = AbsoluteFrom("HOME");
        if (!home.empty()) base = WithoutTrailingSlash(home) + "/.local/share";
    }
    if (base.empty()) {
        platform::ShowStandardError(platform::ErrorLabel::Inline("AppData "), 76,
                                    "No per-user data folder: neither XDG_DATA_HOME nor HOME names an absolute folder.");
        m_sAppData.clear();
        return m_sAppData;
    }
    base = WithoutTrailingSlash(base);
    m_sAppData = (base == "/" ? base : base + "/") + "Orvane Chronelle";
    return m_sAppData;
}

void clsZTWindowSystem::Wait(std::int32_t dwMilliseconds) { platform::waiter().Wait(dwMilliseconds); }

}  // namespace orv
