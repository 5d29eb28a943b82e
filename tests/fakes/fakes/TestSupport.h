#pragma once
// Small helpers shared by the test programs: the run-time error number a step raises, and a
// temporary folder of its own for each test.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/RunTimeError.h"

namespace fakes {

// The number of the run-time error the step raises, or 0 when it raises none.
inline long ErrorOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const platform::RunTimeError& e) {
        return e.Number();
    }
    return 0;
}

// The bytes of a file ("" when it cannot be read).
inline std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A new, empty folder under the system's temporary folder, named "<prefix>-<pid>-<n>", removed
// with all it holds when the object goes. The prefix keeps letters, digits, '-' and '_'; anything
// else becomes '_'.
class TempFolder {
public:
    explicit TempFolder(std::string_view prefix = "orv-test") {
        std::string stem;
        stem.reserve(prefix.size());
        for (const char ch : prefix) {
            const bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                               ch == '-' || ch == '_';
            stem += plain ? ch : '_';
        }
        stem.append("-").append(std::to_string(static_cast<long>(::getpid()))).append("-");
        static std::atomic<unsigned long> counter{0};
        const auto ticks = static_cast<unsigned long>(std::chrono::steady_clock::now().time_since_epoch().count());
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        // create_directory is false when the name is taken: a name left over from an earlier run
        // is never reused.
        for (;;) {
            std::string name = stem;
            name.append(std::to_string((ticks + counter++) % 1000000000UL));
            m_path = base / name;
            if (std::filesystem::create_directory(m_path)) break;
        }
    }

    ~TempFolder() {
        std::error_code ec;
        // A test may have taken the write permission away from the folder.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }

    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace fakes
